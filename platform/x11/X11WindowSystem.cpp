// SPDX-License-Identifier: MIT
#include "platform/x11/X11WindowSystem.h"

#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>
#include <poll.h>
#include <xcb/xcb.h>

namespace {
constexpr uint32_t kNetWmStateRemove = 0;
constexpr uint32_t kNetWmStateAdd = 1;
constexpr uint32_t kSourcePager = 2; // a request on the user's behalf, as a pager sends it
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
    xcb_send_event(connection_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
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

std::optional<FramePlace> X11WindowSystem::FramePosition(uint32_t window)
{
    if (!connection_ || !root_ || !window)
        return std::nullopt;
    xcb_translate_coordinates_reply_t* origin = xcb_translate_coordinates_reply(
        connection_, xcb_translate_coordinates(connection_, window, root_, 0, 0), nullptr);
    if (!origin)
        return std::nullopt;
    FramePlace place;
    place.ClientX = origin->dst_x;
    place.ClientY = origin->dst_y;
    std::free(origin);
    // A window the window manager has not put in a frame of its own has none,
    // whatever extents it last published: Mutter leaves the old ones behind
    // when it takes a window's frame away.
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr);
    const bool framed = !tree || tree->parent != tree->root;
    std::free(tree);
    if (!framed)
        return place;
    // The frame reaches left of and above the client by the extents the
    // window manager publishes (left, right, top, bottom).
    int right = 0;
    int bottom = 0;
    xcb_get_property_reply_t* extents = xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, Atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 0, 4),
        nullptr);
    if (extents) {
        if (extents->format == 32 && xcb_get_property_value_length(extents) == 16) {
            const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(extents));
            place.FrameLeft = static_cast<int>(v[0]);
            right = static_cast<int>(v[1]);
            place.FrameTop = static_cast<int>(v[2]);
            bottom = static_cast<int>(v[3]);
        }
        std::free(extents);
    }
    // A frame that does not hold the client with those extents around it is
    // in passing (the window manager animates iconifying and restoring by
    // moving and shrinking the frame alone): nothing can be told then.
    const std::optional<Box> client = Geometry(window);
    const std::optional<Box> frame = Geometry(TopLevel(window));
    if (!client || !frame)
        return std::nullopt;
    const int64_t left = int64_t{place.ClientX} - place.FrameLeft;
    const int64_t top = int64_t{place.ClientY} - place.FrameTop;
    if (frame->x > left || frame->y > top || frame->x + frame->width < left + place.FrameLeft + client->width + right
        || frame->y + frame->height < top + place.FrameTop + client->height + bottom)
        return std::nullopt;
    return place;
}

std::optional<bool> X11WindowSystem::Iconic(uint32_t window)
{
    if (!connection_ || !window)
        return std::nullopt;
    // WM_STATE's first word: 1 normal, 3 iconic (ICCCM 4.1.3.1).
    constexpr uint32_t kIconicState = 3;
    const uint32_t wmState = Atom("WM_STATE");
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, wmState, wmState, 0, 2), nullptr);
    if (!reply)
        return std::nullopt;
    std::optional<bool> iconic;
    if (reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        iconic = *static_cast<const uint32_t*>(xcb_get_property_value(reply)) == kIconicState;
    std::free(reply);
    return iconic;
}

uint32_t X11WindowSystem::TopLevel(uint32_t window) const
{
    // The child of the root window that holds the window: the window manager's
    // frame, or the window itself when nothing reparented it.
    for (int depth = 0; depth < 16; ++depth) {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr);
        if (!tree)
            return window;
        const uint32_t parent = tree->parent;
        std::free(tree);
        if (parent == root_ || parent == XCB_WINDOW_NONE)
            return window;
        window = parent;
    }
    return window;
}

std::optional<X11WindowSystem::Box> X11WindowSystem::Geometry(uint32_t window) const
{
    // The outer box, border included, on the window's parent.
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window),
                                                                nullptr);
    if (!geometry)
        return std::nullopt;
    Box box{geometry->x, geometry->y, int64_t{geometry->width} + 2 * geometry->border_width,
            int64_t{geometry->height} + 2 * geometry->border_width};
    std::free(geometry);
    return box;
}
