// SPDX-License-Identifier: MIT
#include "app/WindowDrag.h"

#include "settings/DesktopKeeper.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

WindowDrag::WindowDrag(QWidget& window) : window_(window) {}

void WindowDrag::Grip(QPoint cursor)
{
    dragging_ = true;
    // The grip keeps the cursor's offset from the corner: a press at (500,300) on a window at
    // (450,280) gives (50,20), so a later cursor at (600,350) puts the corner at (550,330).
    offset_ = cursor - window_.pos();
}

bool WindowDrag::Carry(QPoint cursor)
{
    // Without a grip it moves nothing and returns false.
    if (!dragging_)
        return false;
    PlaceCorner(window_, cursor - offset_);
    return true;
}

void WindowDrag::Drop()
{
    // With the drag over, KeepInside may move the window again.
    dragging_ = false;
}

void WindowDrag::KeepInside(bool initializing, bool insideDesktop)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen there is nothing to hold the window inside, so it stays put.
    if (!screen)
        return;
    const QRect outer = window_.frameGeometry();
    const QRect whole = screen->geometry();
    const bool active = KeepInsideDesktopActive(initializing, dragging_, insideDesktop);
    const TPoint place = KeepInsideDesktopPos({outer.x(), outer.y(), outer.width(), outer.height()},
                                              {whole.x(), whole.y(), whole.width(), whole.height()}, active);
    // The window moves only when the kept place differs from its frame's corner.
    if (place.x != outer.x() || place.y != outer.y())
        PlaceCorner(window_, QPoint(place.x, place.y));
}

void WindowDrag::PlaceCorner(QWidget& window, QPoint corner)
{
    // The widget takes its new place at once, for whatever reads it next;
    // the native window then puts its frame's corner on the point.
    window.move(corner);
    if (QWindow* native = window.windowHandle())
        native->setFramePosition(corner);
}
