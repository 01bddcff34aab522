// SPDX-License-Identifier: MIT
#ifndef XCBPLUMBING_H
#define XCBPLUMBING_H

// The X11 plumbing of the program: the replies xcb hands over, which the
// caller must free, a table of atoms asked for in one batch, and properties
// of 32-bit values asked for now and read later, so that questions that do
// not depend on one another cost one round trip together. Plain xcb, so that
// the small X programs of the tests can build on it without Qt
// (testsupport/xcbtools.h).
#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <type_traits>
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

// The atoms of a table of names, asked for together when made, and taken
// when first needed: `atoms[i]` is the atom of `names[i]`. With
// `onlyIfExists`, a name the server does not know yet gives XCB_ATOM_NONE
// rather than a new atom.
template<std::size_t N>
class AtomTable
{
public:
    AtomTable() = default;

    AtomTable(xcb_connection_t *connection, const std::array<const char *, N> &names, bool onlyIfExists = false)
        : m_connection(connection)
    {
        for (std::size_t i = 0; i < N; ++i)
            m_cookies[i] = xcb_intern_atom(connection, onlyIfExists, std::uint16_t(std::strlen(names[i])), names[i]);
    }

    const std::array<xcb_atom_t, N> &atoms()
    {
        if (m_connection) {
            for (std::size_t i = 0; i < N; ++i) {
                const auto answer = reply(xcb_intern_atom_reply, m_connection, m_cookies[i]);
                m_atoms[i] = answer ? answer->atom : xcb_atom_t(XCB_ATOM_NONE);
            }
            m_connection = nullptr;
        }
        return m_atoms;
    }

private:
    xcb_connection_t *m_connection = nullptr; // until the answers are taken
    std::array<xcb_intern_atom_cookie_t, N> m_cookies{};
    std::array<xcb_atom_t, N> m_atoms{};
};

// A property of up to `count` 32-bit values (CARDINAL, WINDOW, ATOM, …),
// asked for now; values32() reads the answer.
inline xcb_get_property_cookie_t askForValues32(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t name,
                                                xcb_atom_t type, std::uint32_t count)
{
    return xcb_get_property(connection, 0, window, name, type, 0, count);
}

// The values asked for; empty where the window does not have the property
// in that format.
inline std::vector<std::uint32_t> values32(xcb_connection_t *connection, xcb_get_property_cookie_t asked)
{
    const auto answer = reply(xcb_get_property_reply, connection, asked);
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

} // namespace Xcb

#endif
