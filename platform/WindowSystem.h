// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>

// Where a window stands as the X server has it, in device pixels (the X
// server knows nothing of the toolkit's scaling).
struct FramePlace {
    int ClientX = 0; // the client area's top-left on the root window
    int ClientY = 0;
    int FrameLeft = 0; // how far the window manager's frame reaches left of
    int FrameTop = 0;  // and above the client area
};

// What the monitor asks of the window manager beyond what the toolkit offers.
// Window ids are X11 window ids.
class WindowSystem {
public:
    virtual ~WindowSystem() = default;
    // Asks the window manager to raise and focus the window of another copy.
    virtual void ActivateWindow(uint32_t window) = 0;
    // Keeps the window's button off the task bar, or puts it back.
    virtual void SetSkipTaskbar(uint32_t window, bool skip) = 0;
    // Where the window really is on the screen, asked of the X server; empty
    // when it cannot be told, also while the window manager is carrying the
    // frame through a passing state (an iconify animation shrinks it and runs
    // it down the screen): such a place is not where the window stands.
    virtual std::optional<FramePlace> FramePosition(uint32_t window) = 0;
    // Whether the window is iconified as the X server has it (its WM_STATE);
    // empty when it cannot be told.
    virtual std::optional<bool> Iconic(uint32_t window) = 0;
};
