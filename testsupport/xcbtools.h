// SPDX-License-Identifier: MIT
#ifndef XCBTOOLS_H
#define XCBTOOLS_H

// What the tests and the benchmarks ask of an X server one question at a
// time, on top of the program's plumbing: atoms by name, properties, a
// pixel of the screen, the windows of a name and the windows that hold one.
// Plain xcb, for the small X programs of the tests too.
#include "xcbplumbing.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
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
inline Reply<xcb_get_property_reply_t> property(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t name,
                                                std::uint32_t bytes, xcb_atom_t type = XCB_GET_PROPERTY_TYPE_ANY)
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
    const auto image = reply(xcb_get_image_reply, connection,
                             xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, x, y, 1, 1, ~0u));
    if (!image || xcb_get_image_data_length(image.get()) < 4)
        return 0xFFFFFFFF;
    const std::uint8_t *data = xcb_get_image_data(image.get());
    return std::uint32_t(data[2]) << 16 | std::uint32_t(data[1]) << 8 | data[0];
}

// The viewable windows, at most `depth` levels below `top`, whose property
// `name` (WM_NAME, WM_CLASS) begins with `prefix` (a prefix that ends with
// its NUL matches one name whole); nothing is looked for below a window that
// matches. `first`: the first such window only.
inline std::vector<xcb_window_t> viewableWindows(xcb_connection_t *connection, xcb_window_t top, xcb_atom_t name,
                                                 std::string_view prefix, int depth, bool first = false)
{
    std::vector<xcb_window_t> found;
    const auto value = property(connection, top, name, std::uint32_t(prefix.size()));
    if (value && std::size_t(xcb_get_property_value_length(value.get())) >= prefix.size()
        && std::memcmp(xcb_get_property_value(value.get()), prefix.data(), prefix.size()) == 0) {
        const auto attributes =
            reply(xcb_get_window_attributes_reply, connection, xcb_get_window_attributes(connection, top));
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
            found.push_back(top);
        return found;
    }
    if (depth == 0)
        return found;
    const auto tree = reply(xcb_query_tree_reply, connection, xcb_query_tree(connection, top));
    if (!tree)
        return found;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()) && !(first && !found.empty()); ++i) {
        const std::vector<xcb_window_t> below =
            viewableWindows(connection, children[i], name, prefix, depth - 1, first);
        found.insert(found.end(), below.begin(), below.end());
    }
    return found;
}

// Where a window stands on the screen: its own area, inside its X border,
// the border's width, and whether it has an alpha channel (a window that
// may be seen through).
struct Place
{
    std::int32_t x, y, width, height, border;
    bool seeThrough;
};

// Where `window` stands, both asked for at once; none where the server no
// longer knows it.
inline std::optional<Place> placeOnScreen(xcb_connection_t *connection, xcb_window_t window)
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const auto geometryCookie = xcb_get_geometry(connection, window);
    const auto atCookie = xcb_translate_coordinates(connection, window, root, 0, 0);
    const auto geometry = reply(xcb_get_geometry_reply, connection, geometryCookie);
    const auto at = reply(xcb_translate_coordinates_reply, connection, atCookie);
    if (!geometry || !at)
        return std::nullopt;
    return Place{
        at->dst_x, at->dst_y, geometry->width, geometry->height, geometry->border_width, geometry->depth == 32};
}

// A window that holds another, as a window manager's frame does: where it
// stands on the screen, its X border included, and whether it may be seen
// through (an alpha channel).
struct Holder
{
    xcb_window_t window;
    std::int32_t x, y, width, height;
    bool seeThrough;
};

// The windows that hold `window`, from its parent up to the one just below
// the root window, each asked for with its place on the screen (one round
// trip a window); none where `window` stands on the root window itself.
// The walk ends where the server no longer tells a window's parent; nothing
// where it no longer knows a holder's place.
inline std::optional<std::vector<Holder>> holders(xcb_connection_t *connection, xcb_window_t window)
{
    std::vector<Holder> found;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    auto tree = reply(xcb_query_tree_reply, connection, xcb_query_tree(connection, window));
    while (tree && tree->parent != root && tree->parent != XCB_WINDOW_NONE) {
        const xcb_window_t parent = tree->parent;
        const auto treeCookie = xcb_query_tree(connection, parent);
        const std::optional<Place> place = placeOnScreen(connection, parent);
        tree = reply(xcb_query_tree_reply, connection, treeCookie);
        if (!place)
            return std::nullopt;
        found.push_back({parent, place->x - place->border, place->y - place->border, place->width + 2 * place->border,
                         place->height + 2 * place->border, place->seeThrough});
    }
    return found;
}

} // namespace Xcb

#endif
