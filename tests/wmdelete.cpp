// SPDX-License-Identifier: MIT
// Test helper: asks an X window to close the way a window manager does, with a
// WM_DELETE_WINDOW message of the WM_PROTOCOLS protocol.
//
//   wmdelete WINDOW-ID        (DISPLAY names the X server)

#include "xcbtools.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: wmdelete WINDOW-ID\n");
        return EXIT_FAILURE;
    }
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "wmdelete: cannot reach the X server\n");
        return EXIT_FAILURE;
    }
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xcb_window_t(std::strtoul(argv[1], nullptr, 0));
    message.type = Xcb::atom(connection, "WM_PROTOCOLS");
    message.data.data32[0] = Xcb::atom(connection, "WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, message.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&message));
    // A round trip: once the server has answered, it has handled the message, which
    // a disconnect straight after a flush can otherwise lose.
    Xcb::reply(xcb_get_input_focus_reply, connection, xcb_get_input_focus(connection));
    xcb_disconnect(connection);
    return EXIT_SUCCESS;
}
