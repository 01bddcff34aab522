// SPDX-License-Identifier: MIT
// Test helper: a desktop bar. Maps a dock window across the top of the screen,
// HEIGHT pixels high, which reserves that strip (EWMH struts): the window
// manager takes it off the work area, as it does for a task bar. Says
// "mapped" once it is, and stays until its standard input closes.
//
//   dockpanel HEIGHT        (DISPLAY names the X server)

#include "xcbtools.h"

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

template<std::size_t N>
void setCardinals(xcb_connection_t *connection, xcb_window_t window, const char *property,
                  const std::array<std::uint32_t, N> &values)
{
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, Xcb::atom(connection, property), XCB_ATOM_CARDINAL,
                        32, std::uint32_t(N), values.data());
}

} // namespace

int main(int argc, char *argv[])
{
    const int height = argc == 2 ? std::atoi(argv[1]) : 0;
    if (height <= 0) {
        std::fprintf(stderr, "usage: dockpanel HEIGHT\n");
        return EXIT_FAILURE;
    }
    int screenNumber = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "dockpanel: cannot reach the X server\n");
        return EXIT_FAILURE;
    }
    auto roots = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (; screenNumber > 0 && roots.rem; --screenNumber)
        xcb_screen_next(&roots);
    const xcb_screen_t *screen = roots.data;
    const auto width = std::uint32_t(screen->width_in_pixels);
    const auto strut = std::uint32_t(height);

    const xcb_window_t panel = xcb_generate_id(connection);
    const std::uint32_t background = screen->black_pixel;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, panel, screen->root, 0, 0, std::uint16_t(width),
                      std::uint16_t(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL,
                      &background);
    const xcb_atom_t dock = Xcb::atom(connection, "_NET_WM_WINDOW_TYPE_DOCK");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, panel, Xcb::atom(connection, "_NET_WM_WINDOW_TYPE"),
                        XCB_ATOM_ATOM, 32, 1, &dock);
    // left, right, top, bottom; then the start and end of each strip
    setCardinals(connection, panel, "_NET_WM_STRUT", std::array<std::uint32_t, 4>{0, 0, strut, 0});
    setCardinals(connection, panel, "_NET_WM_STRUT_PARTIAL",
                 std::array<std::uint32_t, 12>{0, 0, strut, 0, 0, 0, 0, 0, 0, width - 1, 0, 0});
    xcb_map_window(connection, panel);
    // Once the server has mapped it (a round trip), the bar says so.
    Xcb::reply(xcb_get_input_focus_reply, connection, xcb_get_input_focus(connection));
    std::puts("mapped");
    std::fflush(stdout);

    while (std::fgetc(stdin) != EOF) {}
    xcb_disconnect(connection);
    return EXIT_SUCCESS;
}
