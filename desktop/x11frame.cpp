// SPDX-License-Identifier: MIT
#include "x11frame.h"

#include <QGuiApplication>
#include <QWidget>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Long enough for a window manager that is busy; short enough that a start
// without an answer is not felt.
constexpr auto AnswerTime = 200ms;
constexpr auto AskAgainAfter = 1ms;

struct FreeReply
{
    void operator()(void *reply) const { std::free(reply); }
};
template<typename T>
using Reply = std::unique_ptr<T, FreeReply>;

struct Atoms
{
    xcb_atom_t supportingWmCheck = XCB_ATOM_NONE;
    xcb_atom_t supported = XCB_ATOM_NONE;
    xcb_atom_t requestFrameExtents = XCB_ATOM_NONE;
    xcb_atom_t frameExtents = XCB_ATOM_NONE;
};

// All four in one round trip.
Atoms internAtoms(xcb_connection_t *connection)
{
    const std::array names{"_NET_SUPPORTING_WM_CHECK", "_NET_SUPPORTED", "_NET_REQUEST_FRAME_EXTENTS",
                           "_NET_FRAME_EXTENTS"};
    std::array<xcb_intern_atom_cookie_t, names.size()> cookies{};
    for (std::size_t i = 0; i < names.size(); ++i)
        cookies[i] = xcb_intern_atom(connection, 1, std::uint16_t(std::strlen(names[i])), names[i]);
    std::array<xcb_atom_t, names.size()> atoms{};
    for (std::size_t i = 0; i < names.size(); ++i) {
        const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookies[i], nullptr));
        atoms[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
    return {atoms[0], atoms[1], atoms[2], atoms[3]};
}

// A property of 32-bit values; empty when the window does not have it.
std::vector<std::uint32_t> values32(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property,
                                    xcb_atom_t type, std::uint32_t count)
{
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, type, 0, count), nullptr));
    if (!reply || reply->format != 32)
        return {};
    const auto *values = static_cast<const std::uint32_t *>(xcb_get_property_value(reply.get()));
    return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

// The root window of the screen that DISPLAY names, which Qt opens.
xcb_window_t rootWindow(xcb_connection_t *connection)
{
    char *host = nullptr;
    int display = 0;
    int screen = 0;
    if (xcb_parse_display(nullptr, &host, &display, &screen))
        std::free(host);
    for (auto roots = xcb_setup_roots_iterator(xcb_get_setup(connection)); roots.rem; xcb_screen_next(&roots), --screen)
        if (screen == 0)
            return roots.data->root;
    return XCB_WINDOW_NONE;
}

// A window manager runs (its check window names itself, so it is not a
// leftover of one that has gone) and says that it answers the request.
bool windowManagerAnswers(xcb_connection_t *connection, xcb_window_t root, const Atoms &atoms)
{
    if (atoms.supportingWmCheck == XCB_ATOM_NONE || atoms.requestFrameExtents == XCB_ATOM_NONE)
        return false;
    const std::vector<std::uint32_t> check = values32(connection, root, atoms.supportingWmCheck, XCB_ATOM_WINDOW, 1);
    if (check.empty() || values32(connection, check[0], atoms.supportingWmCheck, XCB_ATOM_WINDOW, 1) != check)
        return false;
    const std::vector<std::uint32_t> supported = values32(connection, root, atoms.supported, XCB_ATOM_ATOM, 4096);
    return std::find(supported.begin(), supported.end(), atoms.requestFrameExtents) != supported.end();
}

void requestFrameExtents(xcb_connection_t *connection, xcb_window_t root, xcb_window_t window, const Atoms &atoms)
{
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = window;
    request.type = atoms.requestFrameExtents;
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&request));
    xcb_flush(connection);
}

// Left, right, top, bottom in device pixels, once the window manager has set them.
std::vector<std::uint32_t> awaitFrameExtents(xcb_connection_t *connection, xcb_window_t window, const Atoms &atoms)
{
    // Qt reads every event of its connection on a thread of its own, so the
    // answer is looked for in the property itself rather than waited for.
    const auto deadline = std::chrono::steady_clock::now() + AnswerTime;
    for (;;) {
        std::vector<std::uint32_t> extents = values32(connection, window, atoms.frameExtents, XCB_ATOM_CARDINAL, 4);
        if (extents.size() == 4 || std::chrono::steady_clock::now() >= deadline)
            return extents;
        std::this_thread::sleep_for(AskAgainAfter);
    }
}

} // namespace

QMargins X11Frame::expectedExtents(QWidget *window)
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection) // another platform (the offscreen one answers, but without a connection)
        return {};
    const Atoms atoms = internAtoms(connection);
    const xcb_window_t root = rootWindow(connection);
    if (root == XCB_WINDOW_NONE || !windowManagerAnswers(connection, root, atoms))
        return {};

    const auto id = xcb_window_t(window->winId());
    requestFrameExtents(connection, root, id, atoms);
    const std::vector<std::uint32_t> extents = awaitFrameExtents(connection, id, atoms);
    if (extents.size() != 4)
        return {};
    const qreal ratio = window->devicePixelRatioF();
    const auto logical = [ratio](std::uint32_t pixels) { return qRound(pixels / ratio); };
    return {logical(extents[0]), logical(extents[2]), logical(extents[1]), logical(extents[3])};
}

#else

QMargins X11Frame::expectedExtents(QWidget *)
{
    return {};
}

#endif
