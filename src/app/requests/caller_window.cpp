/*
 * Finds and activates windows of other programs over the application's own X11 connection. Both
 * entry points first ask the server for the window's root, which serves as the test that the
 * window exists and as the address for the activation message. Without X11, or with a stale id,
 * they answer false or do nothing.
 */
#include "app/requests/caller_window.h"

#include <QGuiApplication>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <string_view>

namespace zarnms {
namespace {

xcb_connection_t* Connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

template <typename Reply>
auto Owned(Reply* reply) {
    // The caller of xcb owns each reply and must release it with `free`, not `delete`.
    return std::unique_ptr<Reply, void (*)(void*)>(reply, std::free);
}

/// XCB_NONE when there is no such window.
xcb_window_t RootOf(xcb_window_t window) {
    xcb_connection_t* display = Connection();
    if (!display || window == XCB_NONE)
        return XCB_NONE;
    // Waits for the server's answer; an id that names no window gives a null reply.
    const auto geometry = Owned(xcb_get_geometry_reply(display, xcb_get_geometry(display, window), nullptr));
    return geometry ? geometry->root : xcb_window_t{XCB_NONE};
}

}  // namespace

bool IsForeignWindow(std::uint32_t id) {
    return RootOf(id) != XCB_NONE;
}

void ActivateForeignWindow(std::uint32_t id) {
    constexpr std::string_view messageName = "_NET_ACTIVE_WINDOW";
    constexpr std::uint32_t onBehalfOfUser = 2;
    constexpr std::uint8_t bitsPerValue = 32;

    const xcb_window_t root = RootOf(id);
    if (root == XCB_NONE)
        return;
    xcb_connection_t* display = Connection();
    const auto type = Owned(
        xcb_intern_atom_reply(display, xcb_intern_atom(display, 0, messageName.size(), messageName.data()), nullptr));
    if (!type)
        return;

    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = bitsPerValue;
    message.window = id;
    message.type = type->atom;
    message.data.data32[0] = onBehalfOfUser;
    // The window manager listens on the root window with these masks, so the message goes there
    // and names its target in `window`.
    xcb_send_event(display, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    // xcb buffers requests, so without this the message could stay unsent.
    xcb_flush(display);
}

}  // namespace zarnms
