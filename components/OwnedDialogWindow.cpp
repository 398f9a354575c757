// SPDX-License-Identifier: MIT
#include "components/OwnedDialogWindow.h"

#include "platform/x11/X11DialogHints.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <chrono>

namespace {
// The window manager answers within a few round trips; past this the dialog
// is shown on a stand-in frame and centred again once framed.
constexpr std::chrono::milliseconds kFrameAnswerWait{150};

// The form's native window, made if there is none yet (Qt makes a new one
// for every showing after a close).
QWindow& NativeWindow(QWidget& form)
{
    if (!form.windowHandle())
        form.winId();
    QWindow& window = *form.windowHandle();
    window.create();
    return window;
}
} // namespace

std::optional<QMargins> OwnedDialogWindow::lastFrame_;

OwnedDialogWindow::OwnedDialogWindow(QWidget& form) : QObject(&form), form_(form)
{
    form_.installEventFilter(this);
}

void OwnedDialogWindow::MoveFrame(QWidget& form, QPoint point)
{
    // Before the native window exists move() places the frame; afterwards it
    // places the client, and the window system is asked again for the frame
    // (it answers later).
    form.move(point);
    if (QWindow* window = form.windowHandle())
        window->setFramePosition(point);
}

QPoint OwnedDialogWindow::CentredIn(QRect area, QSize outer)
{
    return area.topLeft() + QPoint((area.width() - outer.width()) / 2, (area.height() - outer.height()) / 2);
}

void OwnedDialogWindow::BeforeShowing()
{
    X11DialogHints::SkipTaskbarWhenMapped(NativeWindow(form_));
}

void OwnedDialogWindow::Centre(QRect area, QSize design)
{
    area_ = area;
    QWindow& window = NativeWindow(form_);
    const std::optional<QMargins> answer = X11DialogHints::FrameBeforeMapping(window, kFrameAnswerWait);
    const std::optional<QMargins> frame = answer ? answer : lastFrame_;
    const QSize outer = frame ? form_.size().grownBy(*frame) : form_.frameGeometry().size().expandedTo(design);
    MoveFrame(form_, CentredIn(area_, outer));
    recentre_ = !answer;
}

bool OwnedDialogWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &form_)
        return QObject::eventFilter(watched, event);
    // Sent before the window is mapped, each time the form becomes visible.
    if (event->type() == QEvent::Show && !event->spontaneous())
        BeforeShowing();
    // Framing moves the client inside the frame; the frame is known then.
    if (event->type() == QEvent::Move && form_.isVisible()) {
        const QWindow* window = form_.windowHandle();
        const QMargins frame = window ? window->frameMargins() : QMargins();
        if (!frame.isNull()) {
            lastFrame_ = frame;
            if (recentre_) {
                recentre_ = false;
                const QPoint place = CentredIn(area_, form_.frameGeometry().size());
                if (place != form_.pos())
                    MoveFrame(form_, place);
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
