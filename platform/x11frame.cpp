// SPDX-License-Identifier: MIT
#include "x11frame.h"

#include "framecorrection.h"
#include "xcbplumbing.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb_icccm.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A manager that answers the frame request before the map does so within a
// millisecond or two (openbox, i3); one that has not by then answers only once
// the window is mapped (fluxbox) or never (KWin, fvwm3), and the frame is
// placed when it appears instead. So no start waits longer than this.
constexpr auto AnswerTime = 4ms;
constexpr auto AskAgainAfter = 250us;
// How long after the show the window waits for its frame; without a window
// manager none comes.
constexpr int FrameTimeoutMs = 10'000;
// How long a window whose frame is not settled yet, or that is being moved,
// may stay unpainted, at most: a window manager on a loaded machine may take
// a few hundred milliseconds to frame or move it.
constexpr int MoveTimeoutMs = 1000;

struct Atoms
{
    xcb_atom_t supportingWmCheck = XCB_ATOM_NONE;
    xcb_atom_t supported = XCB_ATOM_NONE;
    xcb_atom_t requestFrameExtents = XCB_ATOM_NONE;
    xcb_atom_t frameExtents = XCB_ATOM_NONE;
};

struct Connection
{
    xcb_connection_t *connection = nullptr;
    xcb_window_t root = XCB_WINDOW_NONE;
    Atoms atoms;
};

// Qt's own connection, where the program runs on X, with the root window of
// the screen that DISPLAY names, which Qt opens.
std::optional<Connection> qtConnection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection) // another platform (the offscreen one answers, but without a connection)
        return std::nullopt;
    char *host = nullptr;
    int display = 0;
    int screen = 0;
    if (xcb_parse_display(nullptr, &host, &display, &screen))
        std::free(host);
    const xcb_window_t root = Xcb::root(connection, screen);
    if (root == XCB_WINDOW_NONE)
        return std::nullopt;
    const auto [supportingWmCheck, supported, requestFrameExtents, frameExtents] = Xcb::atoms<4>(
        connection, {"_NET_SUPPORTING_WM_CHECK", "_NET_SUPPORTED", "_NET_REQUEST_FRAME_EXTENTS", "_NET_FRAME_EXTENTS"});
    return Connection{connection, root, {supportingWmCheck, supported, requestFrameExtents, frameExtents}};
}

// A window manager that follows EWMH runs: its check window names itself, so
// it is not a leftover of one that has gone.
bool ewmhManagerRuns(const Connection &x11)
{
    if (x11.atoms.supportingWmCheck == XCB_ATOM_NONE)
        return false;
    const std::vector<std::uint32_t> check =
        Xcb::values32(x11.connection, x11.root, x11.atoms.supportingWmCheck, XCB_ATOM_WINDOW, 1);
    return !check.empty()
           && Xcb::values32(x11.connection, check[0], x11.atoms.supportingWmCheck, XCB_ATOM_WINDOW, 1) == check;
}

// The manager lists _NET_FRAME_EXTENTS: it sets them on the windows it frames.
bool managerSetsFrameExtents(const Connection &x11)
{
    const std::vector<std::uint32_t> supported =
        Xcb::values32(x11.connection, x11.root, x11.atoms.supported, XCB_ATOM_ATOM, 4096);
    return std::find(supported.begin(), supported.end(), x11.atoms.frameExtents) != supported.end();
}

// Sent even where the manager does not list _NET_REQUEST_FRAME_EXTENTS: i3
// answers all the same.
void requestFrameExtents(const Connection &x11, xcb_window_t window)
{
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = window;
    request.type = x11.atoms.requestFrameExtents;
    xcb_send_event(x11.connection, 0, x11.root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&request));
    xcb_flush(x11.connection);
}

// Left, top, right, bottom in device pixels, if the window manager has set them.
std::optional<QMargins> frameExtents(const Connection &x11, xcb_window_t window)
{
    const std::vector<std::uint32_t> extents =
        Xcb::values32(x11.connection, window, x11.atoms.frameExtents, XCB_ATOM_CARDINAL, 4);
    if (extents.size() != 4)
        return std::nullopt;
    return QMargins(int(extents[0]), int(extents[2]), int(extents[1]), int(extents[3]));
}

std::optional<QMargins> awaitFrameExtents(const Connection &x11, xcb_window_t window)
{
    // Qt reads every event of its connection on a thread of its own, so the
    // answer is looked for in the property itself rather than waited for.
    const auto deadline = std::chrono::steady_clock::now() + AnswerTime;
    for (;;) {
        std::optional<QMargins> extents = frameExtents(x11, window);
        if (extents || std::chrono::steady_clock::now() >= deadline)
            return extents;
        std::this_thread::sleep_for(AskAgainAfter);
    }
}

// Not rounded: at a scale factor a whole device pixel is a fraction of a
// logical one.
QMarginsF logicalMargins(const QMargins &extents, qreal ratio)
{
    return QMarginsF(extents) / ratio;
}

// Asks the window manager to put the frame's centre where the window's centre
// is when it maps it (ICCCM 4.1.2.3). Qt writes the size hints as it maps the
// window, with a gravity of its own, so this is written after Qt's, while
// the server is held, before the manager can read them.
void askForCentreGravity(xcb_connection_t *connection, xcb_window_t window)
{
    xcb_size_hints_t hints{};
    if (!xcb_icccm_get_wm_normal_hints_reply(connection, xcb_icccm_get_wm_normal_hints(connection, window), &hints,
                                             nullptr))
        hints = xcb_size_hints_t{};
    xcb_icccm_size_hints_set_win_gravity(&hints, XCB_GRAVITY_CENTER);
    xcb_icccm_set_wm_normal_hints(connection, window, &hints);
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
          m_ewmh(ewmhManagerRuns(x11)),
          m_extentsAreSet(m_ewmh && managerSetsFrameExtents(x11))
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
    // The window's own top-left on the screen, in device pixels.
    std::optional<QPoint> windowPosition() const
    {
        const auto at = Xcb::reply(xcb_translate_coordinates_reply, m_x11.connection,
                                   xcb_translate_coordinates(m_x11.connection, m_id, m_x11.root, 0, 0));
        if (!at)
            return std::nullopt;
        return QPoint(at->dst_x, at->dst_y);
    }

    // The frame in device pixels, once the window manager has put it there.
    std::optional<FrameCorrection::Framed> frame() const
    {
        xcb_connection_t *connection = m_x11.connection;
        // Until the window is on the screen its frame may still be on its way.
        const auto attributes = Xcb::reply(xcb_get_window_attributes_reply, connection,
                                           xcb_get_window_attributes(connection, m_id));
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            return std::nullopt;
        const auto client = Xcb::reply(xcb_get_geometry_reply, connection, xcb_get_geometry(connection, m_id));
        const std::optional<QPoint> at = windowPosition();
        if (!client || !at)
            return std::nullopt;
        const QRect window(*at, QSize(client->width, client->height));
        return FrameCorrection::settledFrame(window, m_extentsAreSet,
                                             m_extentsAreSet ? frameExtents(m_x11, m_id) : std::nullopt,
                                             topLevelHolder());
    }

    // The top-level window that holds the window, border included, where a
    // window manager has reparented it.
    std::optional<QRect> topLevelHolder() const
    {
        xcb_connection_t *connection = m_x11.connection;
        xcb_window_t topLevel = m_id;
        for (;;) {
            const auto tree = Xcb::reply(xcb_query_tree_reply, connection, xcb_query_tree(connection, topLevel));
            if (!tree)
                return std::nullopt;
            if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE)
                break;
            topLevel = tree->parent;
        }
        if (topLevel == m_id)
            return std::nullopt;
        const auto holder = Xcb::reply(xcb_get_geometry_reply, connection, xcb_get_geometry(connection, topLevel));
        if (!holder)
            return std::nullopt;
        const int border = holder->border_width;
        return QRect(holder->x, holder->y, holder->width + 2 * border, holder->height + 2 * border);
    }

    void placeOnce()
    {
        if (m_state != State::Watching)
            return;
        const std::optional<FrameCorrection::Framed> framed = frame();
        if (!framed)
            return;
        const qreal ratio = m_window->devicePixelRatioF();
        const std::optional<QPoint> target = FrameCorrection::correctedPosition(m_aimedCentre, *framed, ratio);
        QWindow *native = m_window->windowHandle();
        if (!target || !native) {
            finish();
            return;
        }
        m_target = (QPointF(*target) * ratio).toPoint();
        m_state = State::Moving;
        native->setPosition(*target);
        // A manager that does not move it, or says nothing of it.
        QTimer::singleShot(MoveTimeoutMs, this, [this] { finish(); });
    }

    // The window is where it was sent, to a device pixel.
    bool arrived() const
    {
        const std::optional<QPoint> at = windowPosition();
        return at && std::abs(at->x() - m_target.x()) <= 1 && std::abs(at->y() - m_target.y()) <= 1;
    }

    // Done: an exposure held back is given to Qt now, whole, through the X
    // server, so that Qt takes it as it takes any other.
    void finish()
    {
        if (m_state == State::Done)
            return;
        m_state = State::Done;
        if (m_exposureHeld) {
            const auto geometry =
                Xcb::reply(xcb_get_geometry_reply, m_x11.connection, xcb_get_geometry(m_x11.connection, m_id));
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

std::optional<QMarginsF> X11Frame::expectedMargins(QWidget &window)
{
    const std::optional<Connection> x11 = qtConnection();
    if (!x11 || !ewmhManagerRuns(*x11))
        return std::nullopt;
    const auto id = xcb_window_t(window.winId());
    requestFrameExtents(*x11, id);
    const std::optional<QMargins> extents = awaitFrameExtents(*x11, id);
    m_frameKnown = extents.has_value();
    if (!extents)
        return std::nullopt;
    return logicalMargins(*extents, window.devicePixelRatioF());
}

void X11Frame::show(QWidget &window, const QRectF &aimedFrame)
{
    const std::optional<Connection> x11 = qtConnection();
    if (!x11) {
        window.show();
        return;
    }
    xcb_connection_t *connection = x11->connection;
    const auto id = xcb_window_t(window.winId());
    const bool ewmh = ewmhManagerRuns(*x11);
    // An answer that came late, but before the show: the frame is placed as
    // if it had been known, unseen.
    const std::optional<QMargins> lateExtents =
        m_frameKnown || !ewmh ? std::nullopt : frameExtents(*x11, id);
    if (lateExtents) {
        const QSizeF frame = QSizeF(window.size()).grownBy(logicalMargins(*lateExtents, window.devicePixelRatioF()));
        const QPointF topLeft = aimedFrame.center() - QPointF(frame.width(), frame.height()) / 2;
        window.windowHandle()->setFramePosition(topLeft.toPoint());
    }
    if (m_frameKnown || !ewmh || lateExtents) {
        window.show();
    } else {
        xcb_grab_server(connection);
        window.show();
        askForCentreGravity(connection, id);
        xcb_ungrab_server(connection);
        xcb_flush(connection);
    }
    // Whichever way it went, the frame is looked at once it is there: the
    // extents a manager gives are whole device pixels, which at a scale
    // factor are no whole number of the window's pixels.
    new FramePlacement(&window, *x11, aimedFrame);
}
