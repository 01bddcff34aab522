// SPDX-License-Identifier: MIT
#include "x11frame.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#if QT_CONFIG(xcb)
#include <QAbstractNativeEventFilter>
#include <QTimer>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A manager that answers before the map does so within a millisecond or two
// (openbox, i3); one that has not by then answers only once the window is
// mapped (fluxbox) or never (KWin, fvwm3), and the frame is placed when it
// appears instead. So no start waits longer than this.
constexpr auto AnswerTime = 4ms;
constexpr auto AskAgainAfter = 250us;
// How long after the show the window waits for its frame; without a window
// manager none comes.
constexpr int FrameTimeoutMs = 10'000;
// How long a window whose frame is not settled yet, or that is being moved,
// may stay unpainted, at most: a window manager on a loaded machine may take
// a few hundred milliseconds to frame or move it.
constexpr int MoveTimeoutMs = 1000;
// ICCCM WM_SIZE_HINTS: the flag that says win_gravity is given, the place of
// win_gravity among the property's 18 values, and the gravity whose reference
// point is the window's centre.
constexpr std::uint32_t WinGravityGiven = 1u << 9;
constexpr std::size_t SizeHintsValues = 18;
constexpr std::size_t WinGravityValue = 17;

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

// A window manager that follows EWMH runs: its check window names itself, so
// it is not a leftover of one that has gone.
bool ewmhManagerRuns(xcb_connection_t *connection, xcb_window_t root, const Atoms &atoms)
{
    if (atoms.supportingWmCheck == XCB_ATOM_NONE)
        return false;
    const std::vector<std::uint32_t> check = values32(connection, root, atoms.supportingWmCheck, XCB_ATOM_WINDOW, 1);
    return !check.empty() && values32(connection, check[0], atoms.supportingWmCheck, XCB_ATOM_WINDOW, 1) == check;
}

// The manager lists _NET_FRAME_EXTENTS: it sets them on the windows it frames.
bool managerSetsFrameExtents(xcb_connection_t *connection, xcb_window_t root, const Atoms &atoms)
{
    const std::vector<std::uint32_t> supported = values32(connection, root, atoms.supported, XCB_ATOM_ATOM, 4096);
    return std::find(supported.begin(), supported.end(), atoms.frameExtents) != supported.end();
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

// Left, right, top, bottom in device pixels, if the window manager has set them.
std::vector<std::uint32_t> frameExtents(xcb_connection_t *connection, xcb_window_t window, const Atoms &atoms)
{
    std::vector<std::uint32_t> extents = values32(connection, window, atoms.frameExtents, XCB_ATOM_CARDINAL, 4);
    if (extents.size() != 4)
        extents.clear();
    return extents;
}

std::vector<std::uint32_t> awaitFrameExtents(xcb_connection_t *connection, xcb_window_t window, const Atoms &atoms)
{
    // Qt reads every event of its connection on a thread of its own, so the
    // answer is looked for in the property itself rather than waited for.
    const auto deadline = std::chrono::steady_clock::now() + AnswerTime;
    for (;;) {
        std::vector<std::uint32_t> extents = frameExtents(connection, window, atoms);
        if (!extents.empty() || std::chrono::steady_clock::now() >= deadline)
            return extents;
        std::this_thread::sleep_for(AskAgainAfter);
    }
}

// Not rounded: at a scale factor a whole device pixel is a fraction of a
// logical one.
QMarginsF logicalMargins(const std::vector<std::uint32_t> &extents, qreal ratio)
{
    return QMarginsF(extents[0], extents[2], extents[1], extents[3]) / ratio;
}

struct Connection
{
    xcb_connection_t *connection = nullptr;
    xcb_window_t root = XCB_WINDOW_NONE;
    Atoms atoms;
};

// Qt's own connection, where the program runs on X.
std::optional<Connection> qtConnection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection) // another platform (the offscreen one answers, but without a connection)
        return std::nullopt;
    const xcb_window_t root = rootWindow(connection);
    if (root == XCB_WINDOW_NONE)
        return std::nullopt;
    return Connection{connection, root, internAtoms(connection)};
}

// Asks the window manager to put the frame's centre where the window's centre
// is when it maps it (ICCCM 4.1.2.3). Qt writes the size hints as it maps the
// window, with a gravity of its own, so this is written after Qt's, while
// the server is held, before the manager can read them.
void askForCentreGravity(xcb_connection_t *connection, xcb_window_t window)
{
    std::vector<std::uint32_t> hints =
        values32(connection, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, SizeHintsValues);
    hints.resize(SizeHintsValues);
    hints[0] |= WinGravityGiven;
    hints[WinGravityValue] = XCB_GRAVITY_CENTER;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS,
                        32, std::uint32_t(hints.size()), hints.data());
}

// Once the window manager has framed the window: moves the window once, if
// the frame's centre is more than a pixel away from where it was meant to be,
// then goes. Nothing is moved after that, so a window the user moves stays.
// The window is not painted before it is where it stays: an exposure that
// comes before the frame is settled, or while the window moves, is held back
// until it is done (at most MoveTimeoutMs).
class FramePlacement : public QObject, public QAbstractNativeEventFilter
{
public:
    FramePlacement(QWidget *window, const Connection &x11, const QRectF &aimedFrame)
        : QObject(window),
          m_window(window),
          m_x11(x11),
          m_id(xcb_window_t(window->winId())),
          m_aimedCentre(aimedFrame.center() * window->devicePixelRatioF()),
          m_ewmh(ewmhManagerRuns(x11.connection, x11.root, x11.atoms)),
          m_extentsAreSet(m_ewmh && managerSetsFrameExtents(x11.connection, x11.root, x11.atoms))
    {
        qApp->installNativeEventFilter(this);
        QTimer::singleShot(FrameTimeoutMs, this, [this] { finish(); });
    }

    ~FramePlacement() override { qApp->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (m_state == State::Done || eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        switch (event->response_type & ~0x80) {
        case XCB_PROPERTY_NOTIFY: {
            const auto *changed = static_cast<const xcb_property_notify_event_t *>(message);
            if (changed->window == m_id && changed->atom == m_x11.atoms.frameExtents)
                placeOnce();
            break;
        }
        case XCB_MAP_NOTIFY:
            if (static_cast<const xcb_map_notify_event_t *>(message)->window == m_id) {
                // Mapped where Qt put it, not by a window manager: nothing
                // will frame it.
                if (!m_ewmh && !topLevelHolder())
                    finish();
                else
                    placeOnce();
            }
            break;
        case XCB_CONFIGURE_NOTIFY:
            if (static_cast<const xcb_configure_notify_event_t *>(message)->window == m_id) {
                if (m_state == State::Moving && arrived())
                    finish();
                else
                    placeOnce();
            }
            break;
        case XCB_EXPOSE:
            if (static_cast<const xcb_expose_event_t *>(message)->window == m_id) {
                placeOnce();
                if (m_state == State::Done)
                    return false;
                if (!m_exposureHeld)
                    QTimer::singleShot(MoveTimeoutMs, this, [this] { finish(); });
                m_exposureHeld = true; // Qt paints once the window is where it stays
                return true;
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    // The frame in device pixels, once the window manager has put it there:
    // the window and its extents where the manager sets them, the top-level
    // window that holds it where it reparents without telling.
    struct Framed
    {
        QPoint window; // the window's own top-left
        QRect frame;
    };

    std::optional<Framed> frame() const
    {
        xcb_connection_t *connection = m_x11.connection;
        // Until the window is on the screen its frame may still be on its way.
        const Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, m_id), nullptr));
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            return std::nullopt;
        const Reply<xcb_get_geometry_reply_t> client(
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, m_id), nullptr));
        const Reply<xcb_translate_coordinates_reply_t> at(xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, m_id, m_x11.root, 0, 0), nullptr));
        if (!client || !at)
            return std::nullopt;
        const QRect window(at->dst_x, at->dst_y, client->width, client->height);
        const std::optional<QRect> holder = topLevelHolder();
        if (!m_extentsAreSet) {
            if (!holder)
                return std::nullopt;
            return Framed{window.topLeft(), *holder};
        }
        const std::vector<std::uint32_t> extents = frameExtents(connection, m_id, m_x11.atoms);
        if (extents.empty())
            return std::nullopt;
        const QRect framed =
            window.marginsAdded(QMargins(int(extents[0]), int(extents[2]), int(extents[1]), int(extents[3])));
        // KWin sets the extents while its frame is still empty at 0,0, and
        // puts the window into it a moment later: the frame is there once the
        // window that holds it and the extents agree.
        if (holder && *holder != framed)
            return std::nullopt;
        return Framed{window.topLeft(), framed};
    }

    // The top-level window that holds the window, border included, where a
    // window manager has reparented it.
    std::optional<QRect> topLevelHolder() const
    {
        xcb_connection_t *connection = m_x11.connection;
        xcb_window_t topLevel = m_id;
        for (;;) {
            const Reply<xcb_query_tree_reply_t> tree(
                xcb_query_tree_reply(connection, xcb_query_tree(connection, topLevel), nullptr));
            if (!tree)
                return std::nullopt;
            if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE)
                break;
            topLevel = tree->parent;
        }
        if (topLevel == m_id)
            return std::nullopt;
        const Reply<xcb_get_geometry_reply_t> holder(
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, topLevel), nullptr));
        if (!holder)
            return std::nullopt;
        const int border = holder->border_width;
        return QRect(holder->x, holder->y, holder->width + 2 * border, holder->height + 2 * border);
    }

    void placeOnce()
    {
        if (m_state != State::Watching)
            return;
        const std::optional<Framed> framed = frame();
        if (!framed)
            return;
        const QPointF off = m_aimedCentre - QRectF(framed->frame).center();
        QWindow *native = m_window->windowHandle();
        if ((std::abs(off.x()) <= 1 && std::abs(off.y()) <= 1) || !native) {
            finish();
            return;
        }
        // The window itself is moved by what the frame is off, as Qt moves
        // it (ICCCM gravity Static: the window's own top-left), so that it
        // does not matter how the manager reads a frame's position.
        const qreal ratio = m_window->devicePixelRatioF();
        const QPoint target = ((QPointF(framed->window) + off) / ratio).toPoint();
        m_target = (QPointF(target) * ratio).toPoint();
        m_state = State::Moving;
        native->setPosition(target);
        // A manager that does not move it, or says nothing of it.
        QTimer::singleShot(MoveTimeoutMs, this, [this] { finish(); });
    }

    // The window is where it was sent, to a device pixel.
    bool arrived() const
    {
        const Reply<xcb_translate_coordinates_reply_t> at(xcb_translate_coordinates_reply(
            m_x11.connection, xcb_translate_coordinates(m_x11.connection, m_id, m_x11.root, 0, 0), nullptr));
        return at && std::abs(at->dst_x - m_target.x()) <= 1 && std::abs(at->dst_y - m_target.y()) <= 1;
    }

    // Done: an exposure held back is given to Qt now, whole, through the X
    // server, so that Qt takes it as it takes any other.
    void finish()
    {
        if (m_state == State::Done)
            return;
        m_state = State::Done;
        if (m_exposureHeld) {
            const Reply<xcb_get_geometry_reply_t> geometry(
                xcb_get_geometry_reply(m_x11.connection, xcb_get_geometry(m_x11.connection, m_id), nullptr));
            xcb_expose_event_t expose{};
            expose.response_type = XCB_EXPOSE;
            expose.window = m_id;
            expose.width = geometry ? geometry->width : std::uint16_t(m_window->width());
            expose.height = geometry ? geometry->height : std::uint16_t(m_window->height());
            xcb_send_event(m_x11.connection, 0, m_id, XCB_EVENT_MASK_EXPOSURE,
                           reinterpret_cast<const char *>(&expose));
            xcb_flush(m_x11.connection);
        }
        deleteLater();
    }

    enum class State { Watching, Moving, Done };

    QWidget *m_window;
    Connection m_x11;
    xcb_window_t m_id;
    QPointF m_aimedCentre; // device pixels
    bool m_ewmh;
    bool m_extentsAreSet;
    State m_state = State::Watching;
    bool m_exposureHeld = false;
    QPoint m_target; // of a move, in device pixels
};

} // namespace

std::optional<QMarginsF> X11Frame::expectedExtents(QWidget *window)
{
    const std::optional<Connection> x11 = qtConnection();
    if (!x11)
        return std::nullopt;
    const auto id = xcb_window_t(window->winId());
    if (!ewmhManagerRuns(x11->connection, x11->root, x11->atoms))
        return std::nullopt;
    requestFrameExtents(x11->connection, x11->root, id, x11->atoms);
    const std::vector<std::uint32_t> extents = awaitFrameExtents(x11->connection, id, x11->atoms);
    if (extents.empty())
        return std::nullopt;
    return logicalMargins(extents, window->devicePixelRatioF());
}

void X11Frame::show(QWidget *window, const QRectF &aimedFrame, bool frameKnown)
{
    const std::optional<Connection> x11 = qtConnection();
    if (!x11) {
        window->show();
        return;
    }
    xcb_connection_t *connection = x11->connection;
    const auto id = xcb_window_t(window->winId());
    const bool ewmh = ewmhManagerRuns(connection, x11->root, x11->atoms);
    // An answer that came late, but before the show: the frame is placed as
    // if it had been known, unseen.
    const std::vector<std::uint32_t> lateExtents =
        frameKnown || !ewmh ? std::vector<std::uint32_t>() : frameExtents(connection, id, x11->atoms);
    if (!lateExtents.empty()) {
        const QSizeF frame = QSizeF(window->size()).grownBy(logicalMargins(lateExtents, window->devicePixelRatioF()));
        const QPointF topLeft = aimedFrame.center() - QPointF(frame.width(), frame.height()) / 2;
        window->windowHandle()->setFramePosition(topLeft.toPoint());
    }
    if (frameKnown || !ewmh || !lateExtents.empty()) {
        window->show();
    } else {
        xcb_grab_server(connection);
        window->show();
        askForCentreGravity(connection, id);
        xcb_ungrab_server(connection);
        xcb_flush(connection);
    }
    // Whichever way it went, the frame is looked at once it is there: the
    // extents a manager gives are whole device pixels, which at a scale
    // factor are no whole number of the window's pixels.
    new FramePlacement(window, *x11, aimedFrame);
}

#else

std::optional<QMarginsF> X11Frame::expectedExtents(QWidget *)
{
    return std::nullopt;
}

void X11Frame::show(QWidget *window, const QRectF &, bool)
{
    window->show();
}

#endif
