// SPDX-License-Identifier: MIT
#pragma once

struct xcb_connection_t;

// A connection of its own to the X display named by DISPLAY, to learn whether
// it answers. Qt's xcb platform plugin cannot report a display it fails to
// open: it ends the process with abort(). Asking first lets the program say
// so and end normally.
// The connection is kept until Release() or the end of the object, so that
// it closes only once the toolkit has its own: a server that starts over when
// its last client leaves (Xvfb, a server started by xinit) would otherwise be
// resetting just as the toolkit connects, and the toolkit would abort.
class XDisplayProbe {
public:
    XDisplayProbe();
    ~XDisplayProbe();
    XDisplayProbe(const XDisplayProbe&) = delete;
    XDisplayProbe& operator=(const XDisplayProbe&) = delete;

    bool IsOpen() const;
    void Release();

private:
    xcb_connection_t* connection_ = nullptr;
};
