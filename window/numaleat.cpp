// SPDX-License-Identifier: MIT
#include "numaleat.h"

#include "ui_numaleat.h"

#include "clockmixedrandom.h"
#include "programerror.h"
#include "sixnumbers.h"
#include "targetimages.h"
#include "twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWindow>

std::shared_ptr<NumAleat> Global::NumAleat;

namespace {

const QString WindowName = QStringLiteral("NumAleat");
// Form_Load halves the screen's extent and the window's, each on its own.
constexpr float Halving = 2.0f;

std::optional<QRect> primaryScreen()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? std::optional(screen->geometry()) : std::nullopt;
}

} // namespace

NumAleat::NumAleat(Services services)
    : ui(std::make_unique<Ui::NumAleat>()),
      m_random(services.random ? std::move(services.random) : std::make_unique<ClockMixedRandom>()),
      m_screens(services.screens ? std::move(services.screens) : &primaryScreen),
      m_frame(services.frame ? std::move(services.frame) : std::make_unique<WindowFrame>())
{
    ui->setupUi(this);
    // A layout names its icon by a file, which Qt reads through its image-format plugins.
    setWindowIcon(TargetImages::icon());
    Text1 = TextBoxArray(QStringLiteral("Text1"),
                         {ui->Text1_0, ui->Text1_1, ui->Text1_2, ui->Text1_3, ui->Text1_4, ui->Text1_5});
    connect(ui->Command1, &QPushButton::clicked, this, [this] { route(&NumAleat::Command1_Click); });
    connect(ui->Command2, &QPushButton::clicked, this, [this] { route(&NumAleat::Command2_Click); });
}

NumAleat::~NumAleat() = default;

// A running handler's own hold on the window. The window counts as busy for as
// long as the hold lasts, its release included: should the hold be the last,
// the window is not deleted under the handler's feet.
class NumAleat::HandlerHold
{
public:
    explicit HandlerHold(std::shared_ptr<NumAleat> window)
        : m_window(std::move(window))
    {
        if (m_window)
            m_window->m_handlerRunning = true;
    }
    ~HandlerHold()
    {
        if (!m_window)
            return;
        NumAleat *window = m_window.get();
        m_window.reset();
        window->m_handlerRunning = false; // still there: its deletion, if due, waits for the event loop
    }
    HandlerHold(const HandlerHold &) = delete;
    HandlerHold &operator=(const HandlerHold &) = delete;

    explicit operator bool() const { return bool(m_window); }

private:
    std::shared_ptr<NumAleat> m_window;
};

std::shared_ptr<NumAleat> NumAleat::make(Services services)
{
    return std::shared_ptr<NumAleat>(new NumAleat(std::move(services)), [](NumAleat *window) {
        if (window->m_handlerRunning || QThread::currentThread()->loopLevel() > 0)
            window->deleteLater();
        else
            delete window;
    });
}

std::shared_ptr<NumAleat> NumAleat::make()
{
    return make(Services{});
}

void NumAleat::loadThenShow(const std::shared_ptr<NumAleat> &window)
{
    // The load waits for the event loop: a fatal error in Form_Load is
    // reported in a modal message and ends the program by ending that loop,
    // with status 1, which only a running loop can do.
    QTimer::singleShot(0, window.get(), [window = std::weak_ptr(window)] {
        const std::shared_ptr<NumAleat> loading = window.lock();
        if (loading && loading->load())
            loading->showPlaced();
    });
}

// The frame is learnt before the load, so that Form_Load's reads of the
// window's outer size are plain reads.
bool NumAleat::load()
{
    m_expectedMargins = m_frame->expectedMargins(*this);
    return route(&NumAleat::Form_Load);
}

bool NumAleat::route(Handler handler)
{
    try {
        const HandlerHold hold(weak_from_this().lock());
        if (!hold)
            return true; // the window is going: nothing of the program runs for it
        (this->*handler)();
        return true;
    } catch (const ProgramError &error) {
        reportFatalError(error);
    } catch (const std::exception &error) {
        reportFatalError(
            ProgramError(ProgramError::Code::Unexpected, WindowName, QString::fromLocal8Bit(error.what())));
    }
    return false;
}

// Centres the window on the whole screen, task bars included: first the top,
// then the left, each from the window's outer size. The screen is obtained
// anew for each extent and held only in its block: released once the move it
// served is made, before the window is read again.
void NumAleat::Form_Load()
{
    const float windowHeight = outerHeight();
    {
        const QRect screen = obtainScreen();
        setTop(screen, Twips::fromPixels(screen.height()) / Halving - windowHeight / Halving);
    }
    const float windowWidth = outerWidth();
    {
        const QRect screen = obtainScreen();
        setLeft(screen, Twips::fromPixels(screen.width()) / Halving - windowWidth / Halving);
    }
}

void NumAleat::Command1_Click()
{
    drawSixNumbers(Text1, *m_random);
}

void NumAleat::Command2_Click()
{
    Global::NumAleat.reset();
    if (!close())
        throw ProgramError(ProgramError::Code::CloseRefused, WindowName, QStringLiteral("fermer la fenêtre"));
}

float NumAleat::outerHeight() const
{
    // A frame of whole device pixels is a fraction of a logical pixel at a
    // scale factor: it is not rounded away.
    return float(outerSize().height()) * Twips::PerPixel;
}

float NumAleat::outerWidth() const
{
    return float(outerSize().width()) * Twips::PerPixel;
}

void NumAleat::showPlaced()
{
    m_frame->show(*this, QRectF(framePosition(), outerSize()));
}

// Once the window has been shown Qt knows its frame; before that the margins
// that the platform told, if it told any. (Qt asks the display for a frame
// it cannot know yet, each time it is asked: a round trip each on X.)
QSizeF NumAleat::outerSize() const
{
    if (isVisible())
        return frameGeometry().size();
    return QSizeF(size()).grownBy(m_frame->marginsWhereItStands(*this, m_expectedMargins.value_or(QMarginsF())));
}

QRect NumAleat::obtainScreen() const
{
    const std::optional<QRect> screen = m_screens();
    if (!screen)
        throw ProgramError(ProgramError::Code::NoScreen, QStringLiteral("Screen"), QStringLiteral("obtenir l’écran"));
    return *screen;
}

void NumAleat::setTop(const QRect &screen, float twips)
{
    moveFrame({framePosition().x(), screen.top() + Twips::toPixels(twips)});
}

void NumAleat::setLeft(const QRect &screen, float twips)
{
    moveFrame({screen.left() + Twips::toPixels(twips), framePosition().y()});
}

// Where the frame's top-left was last put. The window is not shown yet: its
// moves are its own, and the frame shows it at the last one. (Asking Qt, or
// moving the native window by its frame, would have Qt ask the display for a
// frame that is not there yet: a round trip or three on X.)
QPoint NumAleat::framePosition() const
{
    return m_framePosition.value_or(pos());
}

void NumAleat::moveFrame(QPoint topLeft)
{
    m_framePosition = topLeft;
    move(topLeft);
}
