// SPDX-License-Identifier: MIT
#include "platform/x11/XDisplayProbe.h"

#include <xcb/xcb.h>

XDisplayProbe::XDisplayProbe() : connection_(xcb_connect(nullptr, nullptr)) {}

XDisplayProbe::~XDisplayProbe()
{
    Release();
}

bool XDisplayProbe::IsOpen() const
{
    return connection_ != nullptr && xcb_connection_has_error(connection_) == 0;
}

void XDisplayProbe::Release()
{
    // xcb_connect never returns null: a failed connection is an object in an
    // error state, and it must be freed all the same.
    if (connection_ != nullptr)
        xcb_disconnect(connection_);
    connection_ = nullptr;
}
