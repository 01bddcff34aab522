// SPDX-License-Identifier: MIT
#ifndef NUMALEAT_H
#define NUMALEAT_H

#include "randomsource.h"
#include "textboxarray.h"
#include "windowframe.h"

#include <QMarginsF>
#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class NumAleat;
}

// The program's only window: six number boxes, two labels, "Tirage" and
// "Quitter". Its layout comes whole from numaleat.ui; the code only routes the
// window's three events to their handlers.
//
// The window is shared through std::shared_ptr: the toolkit holds it, so does
// the global reference Global::NumAleat, and each running handler takes a hold
// of its own, so the window outlives whatever a handler does. The handlers are
// reached only through the window's event routing: they are neither slots nor
// public, so nothing can call one by name.
class NumAleat : public QWidget, public std::enable_shared_from_this<NumAleat>
{
    Q_OBJECT

public:
    // The whole screen that the window is centred on, in logical pixels on
    // the desktop, each time it is obtained; none when there is no screen.
    using ScreenSource = std::function<std::optional<QRect>()>;

    // What the window is given of the world around it. Whatever is left out
    // is the program's own random source, the primary screen, and a frame
    // that is known only once the window is shown.
    struct Services
    {
        std::unique_ptr<RandomSource> random = nullptr;
        ScreenSource screens = nullptr;
        std::unique_ptr<WindowFrame> frame = nullptr;
    };

    ~NumAleat() override;

    // The only way to make the window, which must be shared for its handlers to
    // hold it. The window is deleted when its last hold goes, but never
    // inside one of its handlers, where its button is still emitting the click,
    // nor while Qt's event loop runs: then once control is back in the loop.
    static std::shared_ptr<NumAleat> make(Services services);
    static std::shared_ptr<NumAleat> make();

    // Once the event loop runs: raises the window's load event, then shows the
    // window unless the load ended in a fatal error.
    static void loadThenShow(const std::shared_ptr<NumAleat> &window);

    // Raises the load event, before the window is first shown. False when its
    // handler ended in a fatal error.
    bool load();

private:
    using Handler = void (NumAleat::*)();
    class HandlerHold;

    void Form_Load();
    void Command1_Click();
    void Command2_Click();

    explicit NumAleat(Services services);

    // Runs one handler under a hold of its own on the window. A ProgramError
    // leaving the handler is reported and ends the program: it never reaches
    // Qt's event loop. On a window whose last hold has gone, and whose deletion
    // waits for the event loop, it runs nothing.
    bool route(Handler handler);

    // Shows the window with its frame where Form_Load put it.
    void showPlaced();

    // The window's outer height and width in twips: frame and title bar included.
    float outerHeight() const;
    float outerWidth() const;
    QSizeF outerSize() const;

    QRect obtainScreen() const;
    // Top and left of the window's frame, measured from the screen's top-left corner.
    void setTop(const QRect &screen, float twips);
    void setLeft(const QRect &screen, float twips);
    QPoint framePosition() const;
    void moveFrame(QPoint topLeft);

    std::unique_ptr<Ui::NumAleat> ui;
    TextBoxArray Text1;
    std::unique_ptr<RandomSource> m_random;
    ScreenSource m_screens;
    std::unique_ptr<WindowFrame> m_frame;
    std::optional<QMarginsF> m_expectedMargins; // what the frame will add, where the platform told it
    std::optional<QPoint> m_framePosition; // where Form_Load put the frame's top-left
    bool m_handlerRunning = false;
};

namespace Global {
// The program's one global reference to its window.
extern std::shared_ptr<::NumAleat> NumAleat;
} // namespace Global

#endif
