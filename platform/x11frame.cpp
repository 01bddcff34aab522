// SPDX-License-Identifier: MIT
#include "x11frame.h"

#include "framecorrection.h"
#include "xcbplumbing.h"

#include <QAbstractNativeEventFilter>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb_icccm.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A manager that lists the frame request in _NET_SUPPORTED answers it
// within a millisecond or two (openbox); on a machine whose processors are
// all busy its answer may take tens of milliseconds. It is waited for, on top
// of two round trips of the display, this long at most; a manager that does
// not list the request is not waited for.
constexpr auto AnswerTime = 250ms;
constexpr auto AskAgainAfter = 250us;
// Where a manager's deeds contradict its listing, measured on Debian 12 and
// 13, as it names itself:
// - i3 (4.22, 4.24) does not list the request, and answers it within 0.1 to
//   5 ms, exactly: it is waited for as if it listed it.
constexpr std::array AnswerUnlisted{"i3"};
// - fluxbox lists it and answers with a guess from its theme: 1,1,20,4
//   (left, right, top, bottom) around a frame it then draws 1,1,20,1 (1.3.7,
//   Debian 13). Placed by the guess, its frame would stand 1.5 px off. It
//   follows the window's gravity, which centres the frame without it: its
//   answer is neither waited for nor used.
constexpr std::array AnswerAmiss{"Fluxbox"};
// How long after the show the window waits for its frame; without a window
// manager none comes.
constexpr int FrameTimeoutMs = 10'000;
// How long a window whose frame is not settled yet, or that is being moved,
// may stay unpainted, at most, counted from its first exposure and again from
// each move: a window manager on a loaded machine may take a few hundred
// milliseconds to frame or move it.
constexpr int MoveTimeoutMs = 1000;

// The atoms the frame asks about: one table, asked for in one batch.
namespace Atom {
enum : std::size_t { SupportingWmCheck, Supported, RequestFrameExtents, FrameExtents, WmName, Count };
} // namespace Atom
constexpr std::array<const char *, Atom::Count> AtomNames{
    "_NET_SUPPORTING_WM_CHECK", "_NET_SUPPORTED", "_NET_REQUEST_FRAME_EXTENTS", "_NET_FRAME_EXTENTS", "_NET_WM_NAME"};

using PropertyCookie = xcb_get_property_cookie_t;
using Xcb::askForValues32;
using Xcb::values32;

// Left, top, right, bottom in device pixels, from _NET_FRAME_EXTENTS.
std::optional<QMargins> marginsOf(const std::vector<std::uint32_t> &extents)
{
    if (extents.size() != 4)
        return std::nullopt;
    return QMargins(int(extents[0]), int(extents[2]), int(extents[1]), int(extents[3]));
}

// Not rounded: at a scale factor a whole device pixel is a fraction of a
// logical one.
QMarginsF logicalMargins(const QMargins &extents, qreal ratio)
{
    return QMarginsF(extents) / ratio;
}

} // namespace

// Qt's own connection, where the program runs on X, and what the frame
// learns of the window manager once, kept for the show and the placement.
// Every question is asked with the others it does not depend on, so that a
// slow link costs one round trip for each step, not one for each question.
struct X11Session
{
    xcb_connection_t *connection = nullptr;
    xcb_window_t root = XCB_WINDOW_NONE;
    Xcb::AtomTable<Atom::Count> atomTable;
    std::array<xcb_atom_t, Atom::Count> atoms{};
    xcb_get_window_attributes_cookie_t rootCookie{};
    bool atomsKnown = false;
    bool managed = false; // a window manager runs: it redirects the root window's children
    bool ewmh = false; // a window manager that follows EWMH runs
    bool extentsListed = false; // it sets _NET_FRAME_EXTENTS on the windows it frames
    bool answerAmiss = false; // its answer about the frame is not the frame it draws
    // How long its answer to the question about the frame may take to come,
    // before the map, on top of two round trips: none where it is not waited for.
    std::chrono::steady_clock::duration answerTime{};
    std::chrono::steady_clock::duration roundTrip{};
    // Qt's size hints of the window, asked for with the questions to the
    // manager rather than while the server is held for the show: Qt wrote
    // them as it made the window, and writes the same again as it shows it,
    // but for the position and the gravity, which the show writes anew.
    std::optional<xcb_get_property_cookie_t> sizeHints;

    // The root window of the screen that DISPLAY names, which Qt opens.
    static std::shared_ptr<X11Session> ofQt()
    {
        auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
        if (!connection) // another platform (the offscreen one answers, but without a connection)
            return nullptr;
        char *host = nullptr;
        int display = 0;
        int screen = 0;
        if (xcb_parse_display(nullptr, &host, &display, &screen))
            std::free(host);
        auto session = std::make_shared<X11Session>();
        session->connection = connection;
        session->root = Xcb::root(connection, screen);
        if (session->root == XCB_WINDOW_NONE)
            return nullptr;
        session->atomTable = Xcb::AtomTable<Atom::Count>(connection, AtomNames);
        session->rootCookie = xcb_get_window_attributes(connection, session->root);
        xcb_flush(connection);
        return session;
    }

    void takeAtoms()
    {
        if (atomsKnown)
            return;
        atoms = atomTable.atoms();
        const auto rootAttributes = Xcb::reply(xcb_get_window_attributes_reply, connection, rootCookie);
        managed = rootAttributes && (rootAttributes->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT);
        atomsKnown = true;
    }

    PropertyCookie askForExtents(xcb_window_t window) const
    {
        return askForValues32(connection, window, atoms[Atom::FrameExtents], XCB_ATOM_CARDINAL, 4);
    }

    std::optional<QMargins> frameExtents(xcb_window_t window) const
    {
        return marginsOf(values32(connection, askForExtents(window)));
    }

    // Learns whether a window manager that follows EWMH runs: its check
    // window names itself, so it is not a leftover of one that has gone. It
    // is asked, at the same time, what frame it will add to `window`
    // (_NET_REQUEST_FRAME_EXTENTS, sent even where the manager does not list
    // it: i3 answers all the same), and the extents are read with the check
    // of its name, by when a manager that answers at once has answered.
    std::optional<QMargins> askManager(xcb_window_t window)
    {
        takeAtoms();
        if (!managed)
            return std::nullopt;
        const auto asked = std::chrono::steady_clock::now();
        const PropertyCookie check =
            askForValues32(connection, root, atoms[Atom::SupportingWmCheck], XCB_ATOM_WINDOW, 1);
        const PropertyCookie listed = askForValues32(connection, root, atoms[Atom::Supported], XCB_ATOM_ATOM, 4096);
        requestFrameExtents(window); // its answer is then there a round trip sooner
        const std::vector<std::uint32_t> checkWindow = values32(connection, check);
        roundTrip = std::chrono::steady_clock::now() - asked;
        const std::vector<std::uint32_t> supported = values32(connection, listed);
        if (checkWindow.empty())
            return std::nullopt;
        const PropertyCookie itself =
            askForValues32(connection, checkWindow[0], atoms[Atom::SupportingWmCheck], XCB_ATOM_WINDOW, 1);
        const PropertyCookie name =
            xcb_get_property(connection, 0, checkWindow[0], atoms[Atom::WmName], XCB_GET_PROPERTY_TYPE_ANY, 0, 16);
        const PropertyCookie extents = askForExtents(window);
        ewmh = values32(connection, itself) == checkWindow;
        const auto inList = [&](xcb_atom_t atom) {
            return ewmh && std::find(supported.begin(), supported.end(), atom) != supported.end();
        };
        extentsListed = inList(atoms[Atom::FrameExtents]);
        bool answers = inList(atoms[Atom::RequestFrameExtents]);
        if (const auto named = Xcb::reply(xcb_get_property_reply, connection, name)) {
            const std::string_view text(static_cast<const char *>(xcb_get_property_value(named.get())),
                                        std::size_t(xcb_get_property_value_length(named.get())));
            const auto isOneOf = [&text](const auto &names) {
                return std::find(names.begin(), names.end(), text) != names.end();
            };
            answers = answers || isOneOf(AnswerUnlisted);
            answerAmiss = isOneOf(AnswerAmiss);
        }
        answerTime = answers && !answerAmiss ? std::chrono::steady_clock::duration(AnswerTime)
                                             : std::chrono::steady_clock::duration::zero();
        std::optional<QMargins> answer = marginsOf(values32(connection, extents));
        return ewmh && !answerAmiss ? answer : std::nullopt;
    }

    void requestFrameExtents(xcb_window_t window) const
    {
        xcb_client_message_event_t request{};
        request.response_type = XCB_CLIENT_MESSAGE;
        request.format = 32;
        request.window = window;
        request.type = atoms[Atom::RequestFrameExtents];
        xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&request));
    }

    // The answer is looked for in the property itself rather than waited for:
    // Qt reads every event of its connection on a thread of its own. A
    // manager that answers does so within a millisecond or two of the
    // question reaching the server, and the answer takes a round trip to
    // come back: the wait ends with the answer, and lasts two round trips
    // and AnswerTime at most.
    std::optional<QMargins> awaitExtents(xcb_window_t window) const
    {
        if (answerTime == std::chrono::steady_clock::duration::zero())
            return std::nullopt;
        const auto deadline = std::chrono::steady_clock::now() + answerTime + 2 * roundTrip;
        for (;;) {
            std::optional<QMargins> extents = frameExtents(window);
            if (extents || std::chrono::steady_clock::now() >= deadline)
                return extents;
            std::this_thread::sleep_for(AskAgainAfter);
        }
    }
};

namespace {

// The window drawn once into an image that is thrown away, while the window
// manager does what the program would otherwise wait for: the faces' glyphs
// are rendered and the style's rules looked up then, and the first paint,
// once the window is exposed, only draws from what they left in Qt's
// caches. That first paint took about a millisecond, and is where a bare
// Qt window, exposed while the manager frames it, gains on the program,
// which holds its exposure until the frame is in place.
void drawAhead(QWidget &window)
{
    const qreal ratio = window.devicePixelRatioF();
    QImage image((QSizeF(window.size()) * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    window.render(&image);
}

// The hints that the window manager reads as it maps the window (ICCCM
// 4.1.2.3), rewritten over Qt's: the window's own top-left in device pixels
// and the gravity that the manager must read it with. A window whose size is
// fixed carries no resize increment: Qt writes one at a scale factor, with a
// base that does not match the window's size, and a manager that honours it
// (mwm) makes the window a pixel larger.
// `asked`: Qt's hints, asked for before; otherwise they are asked for now.
void setPlacementHints(xcb_connection_t *connection, xcb_window_t window, xcb_gravity_t gravity,
                       std::optional<QPoint> topLeft = std::nullopt,
                       std::optional<xcb_get_property_cookie_t> asked = std::nullopt)
{
    xcb_size_hints_t hints{};
    if (!xcb_icccm_get_wm_normal_hints_reply(
            connection, asked ? *asked : xcb_icccm_get_wm_normal_hints(connection, window), &hints, nullptr))
        hints = xcb_size_hints_t{};
    xcb_icccm_size_hints_set_win_gravity(&hints, gravity);
    if (topLeft)
        xcb_icccm_size_hints_set_position(&hints, 1, topLeft->x(), topLeft->y());
    const std::uint32_t fixed = XCB_ICCCM_SIZE_HINT_P_MIN_SIZE | XCB_ICCCM_SIZE_HINT_P_MAX_SIZE;
    if ((hints.flags & fixed) == fixed && hints.min_width == hints.max_width && hints.min_height == hints.max_height)
        hints.flags &= ~std::uint32_t(XCB_ICCCM_SIZE_HINT_P_RESIZE_INC | XCB_ICCCM_SIZE_HINT_BASE_SIZE);
    xcb_icccm_set_wm_normal_hints(connection, window, &hints);
}

// Once the window manager has framed the window: moves the window if the
// frame's centre is more than half a pixel away from where it was meant to
// be, then goes. A manager that did not read the position as the first move
// meant it (one that took it for the frame's, or puts the window a pixel off,
// or believes it there already) gets a second move, by how the first has
// shown that it reads one; nothing is moved after that, so a window the user
// moves stays. The window is not painted before it is where it stays: its
// map and an exposure that come before the frame is settled, or while the
// window moves, are held back from Qt until it is done (at most
// MoveTimeoutMs).
class FramePlacement : public QObject, public QAbstractNativeEventFilter
{
public:
    // `aimedCentre`: where the frame's centre is meant to be; `requested`:
    // where the window asked its own top-left to be, when it did (rather
    // than its frame's); both in device pixels.
    // `frameKnown`: the manager told the frame before the map; its extents
    // and the window's own place then tell where the frame is.
    FramePlacement(QWidget *window, std::shared_ptr<const X11Session> x11, const QPointF &aimedCentre,
                   std::optional<QPoint> requested, bool frameKnown)
        : QObject(window),
          m_window(window),
          m_x11(std::move(x11)),
          m_id(xcb_window_t(window->winId())),
          m_aimedCentre(aimedCentre),
          m_requested(requested),
          m_holderNeeded(!frameKnown || !m_x11->extentsListed)
    {
        qApp->installNativeEventFilter(this);
        QTimer::singleShot(FrameTimeoutMs, this, [this] { finish(); });
        m_patience.setSingleShot(true);
        m_patience.setInterval(MoveTimeoutMs);
        connect(&m_patience, &QTimer::timeout, this, [this] { finish(); });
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
            if (changed->window == m_id && changed->atom == m_x11->atoms[Atom::FrameExtents])
                place();
            break;
        }
        case XCB_MAP_NOTIFY:
            if (static_cast<const xcb_map_notify_event_t *>(message)->window == m_id) {
                m_mapped = true;
                place();
                // Qt takes the map for an exposure of the whole window, at
                // once or at the next move: it hears of it once the window
                // is where it stays.
                if (m_state == State::Done)
                    return false;
                holdPaint();
                m_mapHeld = true;
                return true;
            }
            break;
        case XCB_CONFIGURE_NOTIFY: {
            const auto *configured = static_cast<const xcb_configure_notify_event_t *>(message);
            if (configured->window != m_id)
                break;
            // One the manager sent itself is its account of where the window
            // stands, in the root window's coordinates; so is the server's
            // own of a window that stands on the root window (dwm's, cwm's).
            const bool ofTheManager = (event->response_type & 0x80) || !m_reparented;
            if (ofTheManager && m_state == State::Moving && cameAfterTheMove(event))
                m_told = QPoint(configured->x, configured->y);
            place();
            break;
        }
        case XCB_EXPOSE:
            if (static_cast<const xcb_expose_event_t *>(message)->window == m_id) {
                place();
                if (m_state == State::Done)
                    return false;
                holdPaint();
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
    struct Seen
    {
        bool viewable = false;
        QRect window; // the window's own area on the screen
        std::optional<QRect> holder; // the top-level window that holds it, or the window itself, border included
        bool holderSeeThrough = false; // the holder has an alpha channel
        bool reparented = false; // a window manager holds it
        std::optional<QMargins> extents;
    };

    // What the X server shows of the window: its own place, and the window
    // that holds it where a manager has reparented it, asked for together.
    std::optional<Seen> look() const
    {
        xcb_connection_t *connection = m_x11->connection;
        const auto attributesCookie = xcb_get_window_attributes(connection, m_id);
        const auto geometryCookie = xcb_get_geometry(connection, m_id);
        const auto atCookie = xcb_translate_coordinates(connection, m_id, m_x11->root, 0, 0);
        const auto treeCookie = xcb_query_tree(connection, m_id);
        const PropertyCookie extentsCookie = m_x11->askForExtents(m_id);
        const auto attributes = Xcb::reply(xcb_get_window_attributes_reply, connection, attributesCookie);
        const auto geometry = Xcb::reply(xcb_get_geometry_reply, connection, geometryCookie);
        const auto at = Xcb::reply(xcb_translate_coordinates_reply, connection, atCookie);
        auto tree = Xcb::reply(xcb_query_tree_reply, connection, treeCookie);
        Seen seen;
        seen.extents = marginsOf(values32(connection, extentsCookie));
        if (!attributes || !geometry || !at || !tree)
            return std::nullopt;
        seen.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        seen.reparented = tree->parent != tree->root;
        seen.window = QRect(at->dst_x, at->dst_y, geometry->width, geometry->height);
        // A manager that frames no window (dwm, cwm) may give the window an
        // X border of its own instead: that is its whole frame, there as
        // soon as the window is mapped.
        if (!seen.reparented) {
            const int border = geometry->border_width;
            seen.holder = seen.window.marginsAdded(QMargins(border, border, border, border));
        }
        // Up to the window just below the root; its geometry is asked for
        // with its tree, as it is the holder unless it has a parent of its own.
        xcb_window_t topLevel = m_id;
        while (m_holderNeeded && tree && tree->parent != tree->root && tree->parent != XCB_WINDOW_NONE) {
            topLevel = tree->parent;
            const auto parentTree = xcb_query_tree(connection, topLevel);
            const auto parentGeometry = xcb_get_geometry(connection, topLevel);
            tree = Xcb::reply(xcb_query_tree_reply, connection, parentTree);
            const auto holder = Xcb::reply(xcb_get_geometry_reply, connection, parentGeometry);
            if (!holder)
                return std::nullopt;
            const int border = holder->border_width;
            seen.holder = QRect(holder->x, holder->y, holder->width + 2 * border, holder->height + 2 * border);
            seen.holderSeeThrough = holder->depth == 32;
        }
        return seen;
    }

    void place()
    {
        // Until its map the window is on no screen, and nothing is looked at:
        // over a slow link each look costs the link's delay twice.
        if (m_state == State::Done || !m_mapped)
            return;
        const std::optional<Seen> seen = look();
        if (!seen || !seen->viewable)
            return; // until the window is on the screen its frame may still be on its way
        m_reparented = seen->reparented;
        // Mapped where Qt put it, not by a window manager: nothing will frame it.
        if (!m_x11->ewmh && !seen->reparented) {
            finish();
            return;
        }
        const std::optional<FrameCorrection::Framed> framed = FrameCorrection::settledFrame(
            seen->window, m_x11->extentsListed, seen->extents, seen->holder, seen->holderSeeThrough);
        if (!framed)
            return;
        if (m_state == State::Moving
            && !FrameCorrection::moveMade(*framed, m_windowAtMove, m_offsetAtMove, m_target, m_told))
            return;
        const std::optional<QPoint> target = m_state == State::Moving
            ? FrameCorrection::positionAfterMove(m_aimedCentre, *framed, m_target)
            : FrameCorrection::correctedPosition(m_aimedCentre, *framed, m_requested);
        if (!target || m_moves == MostMoves) {
            finish();
            return;
        }
        m_target = *target;
        m_offsetAtMove = framed->window.topLeft() - framed->frame.topLeft();
        m_windowAtMove = framed->window.topLeft();
        m_told.reset();
        m_state = State::Moving;
        ++m_moves;
        moveTo(*target);
        // A manager that does not move it, or says nothing of it.
        m_patience.start();
    }

    // Qt moves a window in logical pixels, which at a scale factor miss
    // device pixels: the window is moved in the server's own pixels, as Qt
    // moves it (gravity Static: the window's own top-left, whatever gravity
    // it asked to be mapped with). Qt hears of the new place from the server,
    // as it hears of a move the window manager makes.
    void moveTo(const QPoint &topLeft)
    {
        xcb_connection_t *connection = m_x11->connection;
        setPlacementHints(connection, m_id, XCB_GRAVITY_STATIC);
        const std::uint32_t position[] = {std::uint32_t(topLeft.x()), std::uint32_t(topLeft.y())};
        m_moveSequence =
            xcb_configure_window(connection, m_id, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, position).sequence;
        xcb_flush(connection);
    }

    // Whether the server made `event` once it had the move: an event carries
    // the sequence number, in 16 bits, of the last request of this
    // connection that the server had read. The manager may have told where
    // the window stood before it read the move.
    bool cameAfterTheMove(const xcb_generic_event_t *event) const
    {
        return std::uint16_t(event->sequence - std::uint16_t(m_moveSequence)) < 0x8000;
    }

    // The first map or exposure held back from Qt starts the count of how
    // long the window may stay unpainted (MoveTimeoutMs), unless a move
    // already did.
    void holdPaint()
    {
        if (!m_mapHeld && !m_exposureHeld && !m_patience.isActive())
            m_patience.start();
    }

    // Done: the map and an exposure held back are given to Qt now, through
    // the X server, to Qt alone (an event sent with no mask goes to the
    // window's own client), so that Qt takes them as it takes any other.
    void finish()
    {
        if (m_state == State::Done)
            return;
        m_state = State::Done;
        xcb_connection_t *connection = m_x11->connection;
        if (m_mapHeld) {
            xcb_map_notify_event_t mapped{};
            mapped.response_type = XCB_MAP_NOTIFY;
            mapped.event = m_id;
            mapped.window = m_id;
            xcb_send_event(connection, 0, m_id, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&mapped));
        }
        if (m_exposureHeld) {
            const QSize size = (QSizeF(m_window->size()) * m_window->devicePixelRatioF()).toSize();
            xcb_expose_event_t expose{};
            expose.response_type = XCB_EXPOSE;
            expose.window = m_id;
            expose.width = std::uint16_t(size.width() + 1);
            expose.height = std::uint16_t(size.height() + 1);
            xcb_send_event(connection, 0, m_id, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&expose));
        }
        xcb_flush(connection);
        deleteLater();
    }

    enum class State { Watching, Moving, Done };
    // The correction, and one more for a manager that read the position
    // otherwise than the first meant it.
    static constexpr int MostMoves = 2;

    QWidget *m_window;
    std::shared_ptr<const X11Session> m_x11;
    xcb_window_t m_id;
    QPointF m_aimedCentre; // device pixels
    std::optional<QPoint> m_requested; // the window's own top-left it asked for as it was shown, device pixels
    bool m_holderNeeded;
    State m_state = State::Watching;
    int m_moves = 0;
    bool m_mapped = false;
    bool m_mapHeld = false;
    bool m_exposureHeld = false;
    QPoint m_target; // of a move, in device pixels
    QPoint m_offsetAtMove; // of the window in its frame, as the move was sent
    QPoint m_windowAtMove; // where the window was then
    std::optional<QPoint> m_told; // where the manager has said since that the window stands
    bool m_reparented = false; // as last seen
    unsigned int m_moveSequence = 0; // the move's request
    QTimer m_patience; // for the manager, once the window is exposed or moved
};

} // namespace

X11Frame::X11Frame()
    : m_session(X11Session::ofQt())
{
}

X11Frame::~X11Frame() = default;

std::optional<QMarginsF> X11Frame::expectedMargins(QWidget &window)
{
    if (!m_session)
        return std::nullopt;
    // Without a window manager nothing frames the window, and its native
    // window is left to be made as it is shown.
    m_session->takeAtoms();
    if (!m_session->managed)
        return std::nullopt;
    // The native window is made on the screen the window opens on, not on
    // the one its design position happens to fall on: Qt gives a new
    // native window the screen its position is on, whatever screen was set.
    if (QScreen *primary = QGuiApplication::primaryScreen()) {
        window.setScreen(primary);
        window.move(primary->geometry().topLeft());
    }
    const auto id = xcb_window_t(window.winId());
    m_session->sizeHints = xcb_icccm_get_wm_normal_hints(m_session->connection, id);
    std::optional<QMargins> extents = m_session->askManager(id);
    if (!m_session->ewmh)
        return std::nullopt;
    if (!extents && m_session->answerTime != std::chrono::steady_clock::duration::zero()) {
        drawAhead(window); // while the manager makes its answer
        m_drawnAhead = true;
    }
    if (!extents)
        extents = m_session->awaitExtents(id);
    m_extents = extents;
    if (!extents)
        return std::nullopt;
    return logicalMargins(*extents, window.devicePixelRatioF());
}

namespace {

// Qt keeps a screen's top-left as it is in device pixels and scales only
// what lies beyond it: a logical point of `screen` in the X server's own
// pixels.
QPointF devicePoint(const QScreen *screen, const QPointF &logical, qreal ratio)
{
    const QPointF origin = screen ? QPointF(screen->geometry().topLeft()) : QPointF();
    return (logical - origin) * ratio + origin;
}

// Qt's own grabs of the server are skipped under a debugger, where a
// breakpoint inside one would freeze the whole desktop, and where the user
// asks it to (QT_XCB_NO_GRAB_SERVER): so is this one.
bool mayGrabServer()
{
    if (qEnvironmentVariableIsSet("QT_XCB_NO_GRAB_SERVER"))
        return false;
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return true;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
        if (line.startsWith("TracerPid:"))
            return line.mid(10).trimmed().toInt() == 0;
    return true;
}

} // namespace

void X11Frame::show(QWidget &window, const QRectF &aimedFrame)
{
    // Without a window manager nothing frames the window, nor moves it.
    if (!m_session || !m_session->managed) {
        window.show();
        return;
    }
    xcb_connection_t *connection = m_session->connection;
    const auto id = xcb_window_t(window.winId());
    const qreal ratio = window.devicePixelRatioF();
    const QScreen *screen = window.screen();
    const QPointF aimedCentre = devicePoint(screen, aimedFrame.center(), ratio);
    // An answer that came late, but before the show, counts as one on time:
    // the frame's top-left is reckoned from the frame it tells, around the
    // aimed centre.
    const bool late = !m_extents && m_session->ewmh && !m_session->answerAmiss;
    const std::optional<QMargins> extents = late ? m_session->frameExtents(id) : m_extents;
    // The window says where it is to stand, in device pixels, and how to
    // read that: as the frame's top-left where the frame is known (gravity
    // NorthWest, which i3 takes whatever the gravity), or as the window's
    // own place, its frame to be centred on its centre (gravity Center).
    // Qt writes gravities of its own, which differ from one version to
    // another, and asks for positions in logical pixels, which at a scale
    // factor miss device pixels.
    QPoint position = devicePoint(screen, aimedFrame.topLeft(), ratio).toPoint();
    if (extents && late) {
        const QSizeF frame = QSizeF(QSize(window.size()) * ratio).grownBy(QMarginsF(*extents));
        position = (aimedCentre - QPointF(frame.width(), frame.height()) / 2).toPoint();
    }
    const xcb_gravity_t gravity = extents ? XCB_GRAVITY_NORTH_WEST : XCB_GRAVITY_CENTER;
    // Qt has moved the widget in logical pixels, which at a scale factor
    // miss device pixels, and moves its X window there as it shows it: it
    // does so now, and the X window is then sent to the device pixel
    // itself, before it is mapped, so that the manager finds it there.
    window.windowHandle()->setGeometry(window.geometry());
    const std::uint32_t sent[] = {std::uint32_t(position.x()), std::uint32_t(position.y())};
    xcb_configure_window(connection, id, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, sent);
    // Qt writes the size hints as it maps the window: these are written
    // after Qt's, while the server is held, before the manager can read them.
    const bool grab = mayGrabServer();
    if (grab)
        xcb_grab_server(connection);
    window.show();
    setPlacementHints(connection, id, gravity, position, std::exchange(m_session->sizeHints, std::nullopt));
    if (grab)
        xcb_ungrab_server(connection);
    xcb_flush(connection);
    // Whichever way it went, the frame is looked at once it is there: the
    // extents a manager gives are whole device pixels, which at a scale
    // factor are no whole number of the window's pixels.
    // Where the frame was not known, the window asked for its own top-left.
    new FramePlacement(&window, m_session, aimedCentre, extents ? std::nullopt : std::optional(position),
                       extents.has_value());
    if (!m_drawnAhead)
        drawAhead(window); // while the manager frames the window
}
