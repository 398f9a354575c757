// SPDX-License-Identifier: MIT
#pragma once

#include <QMargins>
#include <chrono>
#include <optional>

class QWindow;

// What a dialog window tells the window manager before it is mapped, beyond
// what the toolkit offers. Without an X connection (another platform plugin)
// there is no window manager to tell: nothing is done and nothing is known.
class X11DialogHints {
public:
    // Keeps the window's own button off the task bar: the state the window
    // manager reads when it maps the window. The window manager drops the
    // state when the window is withdrawn, so it is set before each mapping.
    static void SkipTaskbarWhenMapped(QWindow& window);
    // The frame the window manager will give the window, in logical pixels,
    // asked of it before the window is mapped. Waits at most `wait` for the
    // answer; empty when the window manager does not offer to tell.
    static std::optional<QMargins> FrameBeforeMapping(QWindow& window, std::chrono::milliseconds wait);
};
