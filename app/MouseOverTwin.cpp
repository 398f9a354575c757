// SPDX-License-Identifier: MIT
#include "app/MouseOverTwin.h"

#include "app/ShowComplaints.h"
#include "settings/TCustomSet.h"
#include "settings/TLayoutInfo.h"

#include <QCursor>
#include <QWidget>
#include <utility>

MouseOverTwin::MouseOverTwin(QWidget& window, const TCustomSet& settings, int32_t& shownStyle,
                             std::function<void()> applyStyle)
    : window_(window), settings_(settings), shownStyle_(shownStyle), applyStyle_(std::move(applyStyle))
{
    timer_.setInterval(200);
    // Ticks reach CheckCursor through the window as context; the timer is only set up here and
    // starts from StartWatching or CursorOver.
    QObject::connect(&timer_, &QTimer::timeout, &window_, [this] { CheckCursor(); });
}

bool MouseOverTwin::CalcStyle()
{
    // Complaints raised while working out the twin style are shown before it is compared.
    Complaints complaints;
    const int32_t style = MouseOverWinStyle(settings_.BaseWinStyle, settings_.MOExpDiffe, complaints);
    ShowComplaints(complaints);
    const bool changed = style != shownStyle_;
    // Written through the reference, so applyStyle_ then shows the new style.
    shownStyle_ = style;
    return changed;
}

void MouseOverTwin::CursorOver()
{
    if (CalcStyle())
        applyStyle_();
    // A tick that saw the cursor away stopped the watch, so the next move over the window starts
    // it again.
    if (!timer_.isActive())
        timer_.start();
}

void MouseOverTwin::CheckCursor()
{
    const QPoint cursor = QCursor::pos();
    // The frame's geometry, so a cursor on the border or title bar counts as inside.
    const QRect outer = window_.frameGeometry();
    if (CursorInsideWindow({cursor.x(), cursor.y()}, outer.x(), outer.y(), outer.width(), outer.height()))
        return;
    // Once the cursor is away nothing is left to watch.
    timer_.stop();
    if (settings_.BaseWinStyle != shownStyle_) {
        shownStyle_ = settings_.BaseWinStyle;
        applyStyle_();
    }
}
