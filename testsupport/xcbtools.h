// SPDX-License-Identifier: MIT
#ifndef XCBTOOLS_H
#define XCBTOOLS_H

// What the tests and the benchmarks ask of an X server one question at a
// time, on top of the program's plumbing: atoms by name, properties, a
// pixel of the screen. Plain xcb, for the small X programs of the tests too.
#include "xcbplumbing.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Xcb {

// The atoms of `names`, asked for together in one round trip.
template<std::size_t N>
std::array<xcb_atom_t, N> atoms(xcb_connection_t *connection, const std::array<const char *, N> &names,
                                bool onlyIfExists = false)
{
    return AtomTable<N>(connection, names, onlyIfExists).atoms();
}

inline xcb_atom_t atom(xcb_connection_t *connection, const char *name, bool onlyIfExists = false)
{
    return atoms<1>(connection, {name}, onlyIfExists)[0];
}

// A property of the window, up to `bytes` of it, of any type unless `type`
// says; empty where the window does not have it.
inline Reply<xcb_get_property_reply_t> property(xcb_connection_t *connection, xcb_window_t window,
                                                xcb_atom_t name, std::uint32_t bytes,
                                                xcb_atom_t type = XCB_GET_PROPERTY_TYPE_ANY)
{
    return reply(xcb_get_property_reply, connection,
                 xcb_get_property(connection, 0, window, name, type, 0, (bytes + 3) / 4));
}

// A property of up to `count` 32-bit values, asked for and read at once.
inline std::vector<std::uint32_t> values32(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t name,
                                           xcb_atom_t type, std::uint32_t count)
{
    return values32(connection, askForValues32(connection, window, name, type, count));
}

// The colour of one pixel of `drawable`, as 0xRRGGBB on a 24-bit screen;
// 0xFFFFFFFF where it cannot be read.
inline std::uint32_t pixel(xcb_connection_t *connection, xcb_drawable_t drawable, std::int16_t x, std::int16_t y)
{
    const auto image =
        reply(xcb_get_image_reply, connection, xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, x, y, 1, 1, ~0u));
    if (!image || xcb_get_image_data_length(image.get()) < 4)
        return 0xFFFFFFFF;
    const std::uint8_t *data = xcb_get_image_data(image.get());
    return std::uint32_t(data[2]) << 16 | std::uint32_t(data[1]) << 8 | data[0];
}

} // namespace Xcb

#endif
