// SPDX-License-Identifier: MIT
#include "platform/x11/X11WindowSystem.h"

#include <QGuiApplication>
#include <cstdlib>
#include <poll.h>
#include <xcb/xcb.h>

namespace {
constexpr uint32_t kNetWmStateRemove = 0;
constexpr uint32_t kNetWmStateAdd = 1;
constexpr uint32_t kSourcePager = 2;  // a request on the user's behalf, as a pager sends it
constexpr int kServerTimeWaitMs = 1000;

// The X server's time now, learnt from the property change it reports back.
// A connection of our own: Qt's reader thread would take the event from its
// connection. 0 (CurrentTime) when the server cannot be asked in time.
uint32_t ServerTime()
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    uint32_t time = XCB_CURRENT_TIME;
    if (xcb_connection_has_error(c) == 0) {
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
        if (it.rem) {
            const xcb_window_t probe = xcb_generate_id(c);
            const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
            xcb_create_window(c, 0, probe, it.data->root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                              XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
            // Appending nothing changes nothing but still makes the event.
            xcb_change_property(c, XCB_PROP_MODE_APPEND, probe, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
            xcb_flush(c);
            pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
            bool waiting = true;
            while (waiting) {
                xcb_generic_event_t* event = xcb_poll_for_event(c);
                if (!event) {
                    if (xcb_connection_has_error(c) || poll(&fd, 1, kServerTimeWaitMs) <= 0)
                        break;
                    continue;
                }
                if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
                    time = reinterpret_cast<xcb_property_notify_event_t*>(event)->time;
                    waiting = false;
                }
                std::free(event);
            }
        }
    }
    xcb_disconnect(c);
    return time;
}
} // namespace

X11WindowSystem::X11WindowSystem()
{
    if (auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
        connection_ = x11->connection();
        if (connection_) {
            const xcb_setup_t* setup = xcb_get_setup(connection_);
            xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
            if (it.rem)
                root_ = it.data->root;
        }
    }
}

uint32_t X11WindowSystem::Atom(std::string_view name) const
{
    xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection_, 0, static_cast<uint16_t>(name.size()), name.data());
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection_, cookie, nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const uint32_t atom = reply->atom;
    std::free(reply);
    return atom;
}

void X11WindowSystem::SendToRoot(uint32_t window, uint32_t type, const uint32_t (&data)[5]) const
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    for (int i = 0; i < 5; ++i)
        event.data.data32[i] = data[i];
    xcb_send_event(connection_, 0, root_,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(connection_);
}

void X11WindowSystem::ActivateWindow(uint32_t window)
{
    if (!connection_ || !root_ || !window)
        return;
    // As a pager asks it, with the server's time now: a window manager that
    // prevents focus stealing weighs the request's time against the user's
    // last action.
    SendToRoot(window, Atom("_NET_ACTIVE_WINDOW"), {kSourcePager, ServerTime(), 0, 0, 0});
}

void X11WindowSystem::SetSkipTaskbar(uint32_t window, bool skip)
{
    if (!connection_ || !root_ || !window)
        return;
    const uint32_t state = Atom("_NET_WM_STATE");
    const uint32_t skipTaskbar = Atom("_NET_WM_STATE_SKIP_TASKBAR");
    // A mapped window's state belongs to the window manager and changes only
    // by request; the request is ignored for an unmapped one, whose property
    // the window manager reads when it maps the window.
    SendToRoot(window, state, {skip ? kNetWmStateAdd : kNetWmStateRemove, skipTaskbar, 0, kSourcePager, 0});
}

std::optional<std::pair<int, int>> X11WindowSystem::FramePosition(uint32_t window)
{
    if (!connection_ || !root_ || !window)
        return std::nullopt;
    xcb_translate_coordinates_reply_t* origin = xcb_translate_coordinates_reply(
        connection_, xcb_translate_coordinates(connection_, window, root_, 0, 0), nullptr);
    if (!origin)
        return std::nullopt;
    int x = origin->dst_x;
    int y = origin->dst_y;
    std::free(origin);
    // A window the window manager has not put in a frame of its own has none,
    // whatever extents it last published: Mutter leaves the old ones behind
    // when it takes a window's frame away.
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr);
    const bool framed = !tree || tree->parent != tree->root;
    std::free(tree);
    if (!framed)
        return std::make_pair(x, y);
    // The frame reaches left of and above the client by the extents the
    // window manager publishes (left, right, top, bottom).
    xcb_get_property_reply_t* extents = xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, Atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 0, 4),
        nullptr);
    if (extents) {
        if (extents->format == 32 && xcb_get_property_value_length(extents) == 16) {
            const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(extents));
            x -= static_cast<int>(v[0]);
            y -= static_cast<int>(v[2]);
        }
        std::free(extents);
    }
    return std::make_pair(x, y);
}
