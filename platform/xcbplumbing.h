// SPDX-License-Identifier: MIT
#ifndef XCBPLUMBING_H
#define XCBPLUMBING_H

// The X11 plumbing that the program, its tests and its benchmarks share: the
// replies xcb hands over, which the caller must free, atoms by name, and
// properties of 32-bit values. Plain xcb, so that the small X programs of the
// tests can use it without Qt.
#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace Xcb {

struct FreeReply
{
    void operator()(void *reply) const { std::free(reply); }
};

// A reply of the X server, freed with it; empty where the request failed.
template<typename T>
using Reply = std::unique_ptr<T, FreeReply>;

// Waits for the answer to `cookie`, as `replyOf` (xcb_get_geometry_reply, …)
// reads it: Reply(Xcb::reply(xcb_get_geometry_reply, connection,
// xcb_get_geometry(connection, window))).
template<typename ReplyFunction, typename Cookie>
auto reply(ReplyFunction replyOf, xcb_connection_t *connection, Cookie cookie)
{
    using Answer = std::remove_pointer_t<decltype(replyOf(connection, cookie, nullptr))>;
    return Reply<Answer>(replyOf(connection, cookie, nullptr));
}

// The atoms of `names`, asked for together in one round trip. With
// `onlyIfExists`, a name the server does not know yet gives XCB_ATOM_NONE
// rather than a new atom.
template<std::size_t N>
std::array<xcb_atom_t, N> atoms(xcb_connection_t *connection, const std::array<const char *, N> &names,
                                bool onlyIfExists = false)
{
    std::array<xcb_intern_atom_cookie_t, N> cookies{};
    for (std::size_t i = 0; i < N; ++i)
        cookies[i] = xcb_intern_atom(connection, onlyIfExists, std::uint16_t(std::strlen(names[i])), names[i]);
    std::array<xcb_atom_t, N> found{};
    for (std::size_t i = 0; i < N; ++i) {
        const auto answer = reply(xcb_intern_atom_reply, connection, cookies[i]);
        found[i] = answer ? answer->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
    return found;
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

// A property of up to `count` 32-bit values (CARDINAL, WINDOW, ATOM, …);
// empty where the window does not have it in that format.
inline std::vector<std::uint32_t> values32(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t name,
                                           xcb_atom_t type, std::uint32_t count)
{
    const Reply<xcb_get_property_reply_t> answer = property(connection, window, name, 4 * count, type);
    if (!answer || answer->format != 32)
        return {};
    const auto *values = static_cast<const std::uint32_t *>(xcb_get_property_value(answer.get()));
    return {values, values + xcb_get_property_value_length(answer.get()) / 4};
}

// The root window of screen `number` of the connection.
inline xcb_window_t root(xcb_connection_t *connection, int number = 0)
{
    for (auto roots = xcb_setup_roots_iterator(xcb_get_setup(connection)); roots.rem; xcb_screen_next(&roots), --number)
        if (number == 0)
            return roots.data->root;
    return XCB_WINDOW_NONE;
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
