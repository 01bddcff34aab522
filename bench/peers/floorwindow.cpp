// SPDX-License-Identifier: MIT
// The floor of the start-up benchmark: the least a program does to show a
// window of the program's size and colour. It maps the window and fills it
// with the program's dark red each time it is exposed, and nothing else.
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>

int main()
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        return EXIT_FAILURE;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    constexpr std::uint32_t DarkRed = 0xC00000; // a pixel of a 24-bit TrueColor screen, as Xvfb's
    constexpr std::uint16_t Width = 384, Height = 142;

    const xcb_window_t window = xcb_generate_id(connection);
    const std::uint32_t events = XCB_EVENT_MASK_EXPOSURE;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 320, 313, Width, Height, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, &events);
    const xcb_gcontext_t fill = xcb_generate_id(connection);
    xcb_create_gc(connection, fill, window, XCB_GC_FOREGROUND, &DarkRed);
    xcb_map_window(connection, window);
    xcb_flush(connection);

    while (xcb_generic_event_t *event = xcb_wait_for_event(connection)) {
        if ((event->response_type & 0x7F) == XCB_EXPOSE) {
            const xcb_rectangle_t whole{0, 0, Width, Height};
            xcb_poly_fill_rectangle(connection, window, fill, 1, &whole);
            xcb_flush(connection);
        }
        std::free(event);
    }
    xcb_disconnect(connection);
    return EXIT_SUCCESS;
}
