// SPDX-License-Identifier: MIT
// Loaded into the program (LD_PRELOAD): holds it at the map of its first
// window, as a breakpoint there would, once the X server has every request
// made before it. It says so by making the file "held" in the folder that
// NUMALEAT_TEST_HOLD_FOLDER names, and goes on once the file "go" is there.
#include <xcb/xcb.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

extern "C" xcb_void_cookie_t xcb_map_window(xcb_connection_t *connection, xcb_window_t window)
{
    using MapWindow = xcb_void_cookie_t (*)(xcb_connection_t *, xcb_window_t);
    static const auto mapWindow = reinterpret_cast<MapWindow>(dlsym(RTLD_NEXT, "xcb_map_window"));
    static bool held = false;
    const xcb_void_cookie_t cookie = mapWindow(connection, window);
    const char *folder = std::getenv("NUMALEAT_TEST_HOLD_FOLDER");
    if (held || !folder)
        return cookie;
    held = true;
    xcb_flush(connection);
    const std::string path(folder);
    close(open((path + "/held").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    while (access((path + "/go").c_str(), F_OK) != 0)
        usleep(5000);
    return cookie;
}
