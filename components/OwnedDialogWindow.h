// SPDX-License-Identifier: MIT
#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

class QWidget;

// The window of a dialog form the application owns. It shares the
// application's one task-bar button: as a dialog it is transient for the
// application's window group (the toolkit names the group's leader), and
// each time it is shown it keeps a button of its own off the task bar. It is
// transient for the group rather than for the monitor window, so that window
// managers that minimise a window together with the windows it owns
// (openbox) do not take the monitor along when the dialog is minimised. On
// request it is centred on the screen on its outer (framed) size.
class OwnedDialogWindow : public QObject {
    Q_OBJECT
public:
    explicit OwnedDialogWindow(QWidget& form);

    // Centres the form, about to be shown, on area. The frame the window
    // manager gives it is asked for first; without an answer the frame of
    // an earlier dialog, else design (the outer size as designed), stands
    // in, and the form is centred again once it is framed.
    void Centre(QRect area, QSize design);

    // Puts the outer top-left of a top-level widget at point.
    static void MoveFrame(QWidget& form, QPoint point);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BeforeShowing();
    static QPoint CentredIn(QRect area, QSize outer);

    QWidget& form_;
    QRect area_;
    // Centred on a frame that was not the window manager's answer: centred
    // again once the form is framed.
    bool recentre_ = false;
    // The last frame seen on a dialog: dialogs are framed alike.
    static std::optional<QMargins> lastFrame_;
};
