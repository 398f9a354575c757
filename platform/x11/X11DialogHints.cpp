// SPDX-License-Identifier: MIT
#include "platform/x11/X11DialogHints.h"

#include <QGuiApplication>
#include <QWindow>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>
#include <xcb/xcb.h>

namespace {

// xcb hands out each reply as memory from malloc that the caller must free; this deleter lets a
// unique_ptr release it on every return path.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

// The xcb connection Qt itself uses, or null when there is no application object or the platform
// plugin is not X11; both public methods do nothing when it is null.
xcb_connection_t* Connection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Root window of the first screen in the server's setup, or NONE when the setup lists no screen.
xcb_window_t Root(xcb_connection_t* connection)
{
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    return it.rem ? it.data->root : xcb_window_t{XCB_WINDOW_NONE};
}

// The only-if-exists flag is 0, so the server creates the atom when it is new; a failed round trip
// gives NONE, which the callers take as not available.
xcb_atom_t Atom(xcb_connection_t* connection, std::string_view name)
{
    const ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.data()), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The atoms of an ATOM-typed list property; empty when there is none.
std::vector<xcb_atom_t> AtomList(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property)
{
    // The length argument counts 32-bit units, so at most 1024 atoms are read, and nothing is
    // deleted.
    const ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, XCB_ATOM_ATOM, 0, 1024), nullptr));
    // A property that was never set comes back with type NONE and format 0, so it ends here as an
    // empty list, as does one of another type.
    if (!reply || reply->format != 32 || reply->type != XCB_ATOM_ATOM)
        return {};
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    // The value length is in bytes: three atoms give 12 bytes and 12 / 4 = 3 entries.
    return std::vector<xcb_atom_t>(atoms, atoms + xcb_get_property_value_length(reply.get()) / 4);
}

bool Contains(const std::vector<xcb_atom_t>& atoms, xcb_atom_t atom)
{
    for (const xcb_atom_t a : atoms) {
        if (a == atom)
            return true;
    }
    return false;
}

// left, right, top, bottom in device pixels, once the window manager has set them.
std::optional<QMargins> FrameExtents(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property)
{
    // Anything but exactly four 32-bit CARDINALs, such as a property the window manager has not
    // written yet, gives nullopt, so the caller keeps looking.
    const ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, XCB_ATOM_CARDINAL, 0, 4), nullptr));
    if (!reply || reply->format != 32 || reply->type != XCB_ATOM_CARDINAL
        || xcb_get_property_value_length(reply.get()) != 16)
        return std::nullopt;
    const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    const auto side = [&](int i) { return static_cast<int>(v[i]); };
    // The property orders the sides left, right, top, bottom and QMargins takes left, top, right,
    // bottom: values 4, 2, 30, 2 become QMargins(4, 30, 2, 2).
    return QMargins(side(0), side(2), side(1), side(3));
}

} // namespace

void X11DialogHints::SkipTaskbarWhenMapped(QWindow& window)
{
    xcb_connection_t* connection = Connection();
    if (!connection)
        return;
    // winId() makes the native window if it has none yet, so the property can be set before the
    // first show.
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_atom_t state = Atom(connection, "_NET_WM_STATE");
    const xcb_atom_t skip = Atom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skip == XCB_ATOM_NONE)
        return;
    // Whatever else the toolkit put there stays: it adds its own states to
    // the list when it maps the window.
    std::vector<xcb_atom_t> atoms = AtomList(connection, id, state);
    if (Contains(atoms, skip))
        return;
    atoms.push_back(skip);
    // The property is written directly, not asked of the window manager by message, and the flush
    // sends it before the window is mapped.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(atoms.size()), atoms.data());
    xcb_flush(connection);
}

std::optional<QMargins> X11DialogHints::FrameBeforeMapping(QWindow& window, std::chrono::milliseconds wait)
{
    xcb_connection_t* connection = Connection();
    if (!connection)
        return std::nullopt;
    const xcb_window_t root = Root(connection);
    const xcb_atom_t request = Atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
    // Only a window manager that says it answers is asked and waited for.
    if (root == XCB_WINDOW_NONE || request == XCB_ATOM_NONE || extents == XCB_ATOM_NONE
        || !Contains(AtomList(connection, root, Atom(connection, "_NET_SUPPORTED")), request))
        return std::nullopt;

    const auto id = static_cast<xcb_window_t>(window.winId());
    // The request carries no data: its window field names the window whose frame is asked for, and
    // it goes to the root with the substructure masks.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = id;
    event.type = request;
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(connection);

    // The answer is a property on the window; each look is a round trip to
    // the server, after which the window manager has usually answered.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (const std::optional<QMargins> frame = FrameExtents(connection, id, extents)) {
            const qreal ratio = window.devicePixelRatio();
            // At ratio 1.5 a 30-pixel top becomes lround(20.0) = 20 and a 4-pixel side
            // lround(2.67) = 3.
            const auto logical = [ratio](int device) { return static_cast<int>(std::lround(device / ratio)); };
            return QMargins(logical(frame->left()), logical(frame->top()), logical(frame->right()),
                            logical(frame->bottom()));
        }
        // The deadline is checked after each look, so a zero wait still looks once.
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        // The calling thread blocks for the whole wait, for at most about wait plus one round
        // trip.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}
