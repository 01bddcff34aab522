// SPDX-License-Identifier: MIT
// The window's three events as a user meets them: the load that centres the
// window, "Tirage", "Quitter", and the fatal errors that end the program.
#include "accessibility.h"
#include "announcementsheard.h"
#include "drawannouncement.h"
#include "numaleat.h"
#include "programerror.h"
#include "qtversion.h"
#include "scriptedsource.h"
#include "startup.h"
#include "twips.h"
#include "windowlayout.h"
#include "windowparts.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>

#include <cstdio>

#include <unistd.h>

namespace {

// Refuses every close request of the widget it watches.
class CloseRefuser : public QObject
{
protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::Close)
            return false;
        event->ignore();
        return true;
    }
};

// What the program writes to standard error while it lives. The text is
// written on to the real standard error too, so that the test's log keeps it.
class StandardErrorCapture
{
public:
    StandardErrorCapture()
    {
        std::fflush(stderr);
        m_file.open();
        m_saved = ::dup(STDERR_FILENO);
        ::dup2(m_file.handle(), STDERR_FILENO);
    }

    ~StandardErrorCapture() { text(); }

    QString text()
    {
        if (m_saved >= 0) {
            std::fflush(stderr);
            ::dup2(m_saved, STDERR_FILENO);
            ::close(m_saved);
            m_saved = -1;
            m_file.seek(0);
            m_text = m_file.readAll();
            std::fputs(m_text.constData(), stderr);
        }
        return QString::fromLocal8Bit(m_text);
    }

private:
    QTemporaryFile m_file;
    int m_saved = -1;
    QByteArray m_text;
};

// A platform that tells the window's frame before it is shown, and notes
// where the window asked to have it.
class KnownFrame : public WindowFrame
{
public:
    explicit KnownFrame(std::optional<QMarginsF> margins)
        : m_margins(margins)
    {
    }

    std::optional<QMarginsF> expectedMargins(QWidget &) override { return m_margins; }

    void show(QWidget &window, const QRectF &aimedFrame) override
    {
        shownAt = aimedFrame;
        window.show();
    }

    std::optional<QRectF> shownAt;

private:
    std::optional<QMarginsF> m_margins;
};

// A frame drawn at each monitor's own resolution: below `monitorTop` its
// borders are twice as wide.
class FrameOfEachMonitor : public KnownFrame
{
public:
    FrameOfEachMonitor(QMarginsF margins, int monitorTop)
        : KnownFrame(margins),
          m_monitorTop(monitorTop)
    {
    }

    QMarginsF marginsWhereItStands(const QWidget &window, const QMarginsF &told) const override
    {
        return window.pos().y() >= m_monitorTop ? told * 2 : told;
    }

private:
    int m_monitorTop;
};

} // namespace

class TestEvents : public QObject
{
    Q_OBJECT

    struct Ending
    {
        int status = -1;
        QString text;
        QString details;
        QString standardError;

        // The message's report, as the program writes it to standard error too.
        bool reportIsOnStandardError() const
        {
            return !text.isEmpty() && standardError.contains(text + u'\n' + details + u'\n');
        }
    };

    // Runs Qt's event loop, with `action` as its first event, until the program
    // ends; answers the fatal message if one appears. The message, as it looked,
    // is saved to fatal-message.png in the build folder.
    static Ending runUntilTheProgramEnds(const std::function<void()> &action)
    {
        Ending ending;
        StandardErrorCapture standardError;
        QTimer answerer;
        answerer.setInterval(20);
        connect(&answerer, &QTimer::timeout, [&ending] {
            auto *message = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!message)
                return;
            ending.text = message->text();
            ending.details = message->informativeText();
            message->grab().save(QStringLiteral(TEST_OUTPUT_DIR "/fatal-message.png"));
            message->button(QMessageBox::Ok)->click();
        });
        QTimer watchdog;
        watchdog.setSingleShot(true);
        connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(-99); });
        answerer.start();
        watchdog.start(10'000);
        QTimer::singleShot(0, action);
        ending.status = QCoreApplication::exec();
        QGuiApplication::setQuitOnLastWindowClosed(true);
        ending.standardError = standardError.text();
        return ending;
    }

    static std::shared_ptr<NumAleat> startedWindow(std::unique_ptr<RandomSource> random = nullptr)
    {
        auto window = NumAleat::make({.random = std::move(random)});
        Accessibility::announceDraws(*window);
        Global::NumAleat = window;
        NumAleat::loadThenShow(window);
        if (!QTest::qWaitFor([&] { return window->isVisible(); }))
            qFatal("the window never showed");
        return window;
    }

private slots:
    void initTestCase()
    {
        Startup::prepareApplication();
        Accessibility::install();
    }

    void cleanup()
    {
        Global::NumAleat.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Form_Load runs once, before the window is shown, and centres the whole
    // window on the whole screen, reading the screen twice.
    void loadCentresTheWindowBeforeItIsShown()
    {
        QList<bool> visibleWhenScreenRead;
        std::shared_ptr<NumAleat> window;
        window = NumAleat::make({.screens = [&]() -> std::optional<QRect> {
            visibleWhenScreenRead.append(window->isVisible());
            return QGuiApplication::primaryScreen()->geometry();
        }});
        NumAleat::loadThenShow(window);
        QTRY_VERIFY(window->isVisible());
        QCOMPARE(visibleWhenScreenRead, QList<bool>({false, false}));

        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(screen.size(), QSize(800, 800)); // Qt's offscreen screen
        QCOMPARE(window->frameGeometry().topLeft(), QPoint(208, 329));
    }

    // Form_Load's arithmetic with frames that a platform tells beforehand:
    // the frame that the window asks to be shown with is centred on the
    // screen from the window's outer size in twips, the top set first (the
    // left still as it was when the screen is read for the width), and
    // nothing rounded but the position, half a pixel up.
    void loadCentresTheFrameThePlatformTells_data()
    {
        QTest::addColumn<std::optional<QMarginsF>>("margins");
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QRectF>("aimedFrame");
        const QRect screen(0, 0, 800, 800);
        QTest::newRow("no frame") << std::optional<QMarginsF>() << screen << QRectF(208, 329, 384, 142);
        // _NET_FRAME_EXTENTS 1, 1, 20, 1: half a pixel of top rounds up.
        QTest::newRow("openbox") << std::optional(QMarginsF(1, 20, 1, 1)) << screen << QRectF(207, 319, 386, 163);
        // _NET_FRAME_EXTENTS 0, 0, 41, 0: a title bar and no borders.
        QTest::newRow("KWin with Breeze")
            << std::optional(QMarginsF(0, 41, 0, 0)) << screen << QRectF(208, 309, 384, 183);
        // openbox's frame at a scale of 1.5: whole device pixels are
        // fractions of a logical one, and are not rounded away.
        QTest::newRow("whole device pixels at 1.5") << std::optional(QMarginsF(1 / 1.5, 20 / 1.5, 1 / 1.5, 1 / 1.5))
                                                    << screen << QRectF(207, 322, 384 + 2 / 1.5, 142 + 21 / 1.5);
        QTest::newRow("a screen smaller than the window")
            << std::optional<QMarginsF>() << QRect(0, 0, 300, 100) << QRectF(-42, -21, 384, 142);
        QTest::newRow("a primary screen right of another")
            << std::optional(QMarginsF(1, 20, 1, 1)) << QRect(1024, 0, 1280, 1024) << QRectF(1024 + 447, 431, 386, 163);
    }

    void loadCentresTheFrameThePlatformTells()
    {
        QFETCH(std::optional<QMarginsF>, margins);
        QFETCH(QRect, screen);
        QFETCH(QRectF, aimedFrame);
        auto frame = std::make_unique<KnownFrame>(margins);
        KnownFrame *known = frame.get();
        QList<QPoint> placeWhenScreenRead;
        std::shared_ptr<NumAleat> window;
        window = NumAleat::make({.screens = [&]() -> std::optional<QRect> {
                                     placeWhenScreenRead.append(window->pos());
                                     return screen;
                                 },
                                 .frame = std::move(frame)});
        const QPoint before = window->pos();

        NumAleat::loadThenShow(window);
        QTRY_VERIFY(known->shownAt.has_value());

        QCOMPARE(known->shownAt->topLeft(), aimedFrame.topLeft());
        QVERIFY2(qFuzzyCompare(known->shownAt->width(), aimedFrame.width())
                     && qFuzzyCompare(known->shownAt->height(), aimedFrame.height()),
                 qPrintable(QStringLiteral("%1 x %2").arg(known->shownAt->width()).arg(known->shownAt->height())));
        QCOMPARE(placeWhenScreenRead.size(), 2);
        QCOMPARE(placeWhenScreenRead[0], before);
        QCOMPARE(placeWhenScreenRead[1], QPoint(before.x(), int(aimedFrame.top())));
    }

    // Form_Load reads the window's outer width once the top is set: where
    // the frame differs from one monitor to another, the width is that of
    // the frame the window has at its new top. The window stands at the
    // layout's 119,129 at first, above the second monitor's top at 200.
    void loadReadsTheWidthWhereTheTopPutTheWindow()
    {
        auto frame = std::make_unique<FrameOfEachMonitor>(QMarginsF(4, 20, 4, 4), 200);
        KnownFrame *known = frame.get();
        const std::shared_ptr<NumAleat> window =
            NumAleat::make({.screens = [] { return std::optional(QRect(0, 0, 800, 800)); }, .frame = std::move(frame)});
        QVERIFY(window->pos().y() < 200);

        NumAleat::loadThenShow(window);
        QTRY_VERIFY(known->shownAt.has_value());

        // The height read where the window stood: 142 + 24, so the top is
        // 400 - 83 = 317, below 200; the width read there: 384 + 16.
        QCOMPARE(known->shownAt->topLeft(), QPointF(200, 317));
    }

    // Positions are reckoned in Qt's logical pixels, 15 twips each at every
    // scale factor; half a pixel of position rounds up, also below zero.
    void twipsToPixels_data()
    {
        QTest::addColumn<float>("twips");
        QTest::addColumn<int>("pixels");
        QTest::newRow("15 twips") << 15.0f << 1;
        QTest::newRow("the window's width") << 5760.0f << 384;
        QTest::newRow("7 twips") << 7.0f << 0;
        QTest::newRow("half a pixel") << 7.5f << 1;
        QTest::newRow("319.5 pixels") << 4792.5f << 320;
        QTest::newRow("-0.5 pixel") << -7.5f << 0;
        QTest::newRow("-8 twips") << -8.0f << -1;
        QTest::newRow("-41.5 pixels") << -622.5f << -41;
    }

    void twipsToPixels()
    {
        QFETCH(float, twips);
        QFETCH(int, pixels);
        QCOMPARE(Twips::toPixels(twips), pixels);
        QCOMPARE(Twips::fromPixels(pixels), float(pixels) * 15.0f);
    }

    void quitClosesTheWindowAndEndsTheProgram()
    {
        const std::shared_ptr<NumAleat> window = startedWindow();
        const Ending ending =
            runUntilTheProgramEnds([&] { QTest::mouseClick(button(window.get(), QuitterName), Qt::LeftButton); });
        QCOMPARE(ending.status, 0);
        QVERIFY(ending.text.isEmpty());
        QVERIFY(!Global::NumAleat);
        QVERIFY(!window->isVisible());
    }

    void closingFromTheFrameEndsTheProgramLeavingTheReference()
    {
        const std::shared_ptr<NumAleat> window = startedWindow();
        const Ending ending = runUntilTheProgramEnds([&] { window->close(); });
        QCOMPARE(ending.status, 0);
        QCOMPARE(Global::NumAleat, window);
    }

    // A click on "Quitter" made while a draw runs waits for the draw to end.
    void quitDuringADrawIsHandledAfterIt()
    {
        auto script = std::make_unique<ScriptedSource>(ScriptedSource::valuesFor({4, 8, 15, 16, 23, 42}));
        ScriptedSource *source = script.get();
        const std::shared_ptr<NumAleat> window = startedWindow(std::move(script));
        QPushButton *quit = button(window.get(), QuitterName);
        QList<bool> openDuringDraw;
        source->onNext = [&] {
            if (openDuringDraw.isEmpty()) {
                const QPointF centre = QRectF(quit->rect()).center();
                for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                    QCoreApplication::postEvent(quit,
                                                new QMouseEvent(type, centre, quit->mapToGlobal(centre), Qt::LeftButton,
                                                                Qt::LeftButton, Qt::NoModifier));
            }
            openDuringDraw.append(Global::NumAleat != nullptr && window->isVisible());
        };

        const Ending ending =
            runUntilTheProgramEnds([&] { QTest::mouseClick(button(window.get(), TirageName), Qt::LeftButton); });

        QCOMPARE(ending.status, 0);
        QCOMPARE(openDuringDraw, QList<bool>(6, true));
        QCOMPARE(boxTexts(window.get()), QStringList({"04", "08", "15", "16", "23", "42"}));
        QVERIFY(!window->isVisible());
    }

    // Screen readers are told the draw's six numbers in box order once it is
    // over, with nothing new on the screen. From Qt 6.8 on Qt's announcement
    // tells them, from the draw button; before, a notification among the
    // window's children that takes no room on the screen, which keeps the
    // numbers of its draw for a screen reader that reads it late.
    void drawIsAnnouncedInBoxOrder()
    {
        const std::shared_ptr<NumAleat> window =
            startedWindow(std::make_unique<ScriptedSource>(ScriptedSource::valuesFor({7, 7, 23, 41, 23, 2, 49, 15})));
        AnnouncementsHeard heard(window.get());

        QTest::mouseClick(button(window.get(), TirageName), Qt::LeftButton);

        QTRY_COMPARE(heard.texts(), QStringList{QStringLiteral("07 23 41 02 49 15")});
        QObject *source = heard.heard().constFirst().source;
        QAccessibleInterface *windowAccessible = QAccessible::queryAccessibleInterface(window.get());
#if !ACCESSIBILITY_BEFORE_QT_6_8
        QCOMPARE(source, static_cast<QObject *>(button(window.get(), TirageName)));
        QCOMPARE(windowAccessible->childCount(), 10);
#else
        QCOMPARE(Announcement::of(window.get()), QList<Announcement *>{qobject_cast<Announcement *>(source)});
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(source);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::Notification);
        QVERIFY(accessible->rect().isEmpty());
        QCOMPARE(accessible->parent(), windowAccessible);
        const int index = windowAccessible->indexOfChild(accessible);
        QCOMPARE(index, windowAccessible->childCount() - 1);
        QCOMPARE(windowAccessible->child(index), accessible);
        window->findChild<QLineEdit *>(boxName(0))->setText(QStringLiteral("12"));
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("07 23 41 02 49 15"));
#endif
    }

    // Whatever a user typed or pasted into the boxes is emptied before the draw
    // and plays no part in it.
    void typedTextHasNoInfluence_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty") << QString();
        QTest::newRow("a number the draw gives again") << QStringLiteral("23");
        QTest::newRow("10,000 characters") << QString(10'000, u'9');
        QTest::newRow("non-Latin text") << QStringLiteral("六合彩 ٤٩ Ωμέγα 🎲");
    }

    void typedTextHasNoInfluence()
    {
        QFETCH(QString, typed);
        auto script = std::make_unique<ScriptedSource>(ScriptedSource::valuesFor({23, 5, 12, 33, 41, 49}));
        ScriptedSource *source = script.get();
        const std::shared_ptr<NumAleat> window = startedWindow(std::move(script));
        QApplication::clipboard()->setText(typed);
        for (QLineEdit *box : numberBoxes(window.get())) {
            box->setFocus();
            QTest::keySequence(box, QKeySequence::Paste);
            QCOMPARE(box->text(), typed);
        }

        QTest::mouseClick(button(window.get(), TirageName), Qt::LeftButton);

        QCOMPARE(boxTexts(window.get()), QStringList({"23", "05", "12", "33", "41", "49"}));
        QCOMPARE(source->valuesTaken(), 6);
        for (QLineEdit *box : numberBoxes(window.get()))
            QCOMPARE(box->palette().color(QPalette::Base), DrawnBoxColour);
    }

    void boxesAreReachedByIndexOnly_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("exists");
        QTest::newRow("-1") << -1 << false;
        QTest::newRow("0") << 0 << true;
        QTest::newRow("5") << 5 << true;
        QTest::newRow("6") << 6 << false;
    }

    void boxesAreReachedByIndexOnly()
    {
        QFETCH(int, index);
        QFETCH(bool, exists);
        const auto window = NumAleat::make();
        TextBoxArray Text1(QStringLiteral("Text1"), numberBoxes(window.get()));
        if (exists) {
            Text1.setText(index, QStringLiteral("07"));
            QCOMPARE(Text1.text(index), QStringLiteral("07"));
            QCOMPARE(window->findChild<QLineEdit *>(boxName(index))->text(), "07");
            return;
        }
        try {
            Text1.setText(index, QStringLiteral("07"));
            QFAIL("no error");
        } catch (const ProgramError &error) {
            QCOMPARE(error.code(), ProgramError::Code::ControlNotFound);
            QCOMPARE(error.object(), QStringLiteral("Text1(%1)").arg(index));
        }
    }

    void failureAtLoadIsReportedAndEndsTheProgram_data()
    {
        QTest::addColumn<int>("screensGiven");
        QTest::addColumn<bool>("movedVertically");
        QTest::newRow("no screen at all") << 0 << false;
        QTest::newRow("no screen for the left") << 1 << true;
    }

    // The failure ends Form_Load at that step: the window is moved only as far
    // as the handler got, and is never shown.
    void failureAtLoadIsReportedAndEndsTheProgram()
    {
        QFETCH(int, screensGiven);
        QFETCH(bool, movedVertically);
        int screensAsked = 0;
        const auto window = NumAleat::make({.screens = [&]() -> std::optional<QRect> {
            if (screensAsked++ < screensGiven)
                return QGuiApplication::primaryScreen()->geometry();
            return std::nullopt;
        }});
        const QPoint before = window->pos();

        const Ending ending = runUntilTheProgramEnds([&] { NumAleat::loadThenShow(window); });

        QCOMPARE(ending.status, 1);
        QCOMPARE(ending.text, QStringLiteral("Une erreur a interrompu le programme, qui va se fermer."));
        QCOMPARE(ending.details,
                 QStringLiteral("Objet : Screen\nOpération : obtenir l’écran\n"
                                "Code 2 : aucun écran disponible"));
        QVERIFY2(ending.reportIsOnStandardError(), qPrintable(ending.standardError));
        QVERIFY(!window->isVisible());
        QCOMPARE(window->pos().x(), before.x());
        QCOMPARE(window->pos().y(), movedVertically ? 329 : before.y());
    }

    void missingBoxIsReportedAndEndsTheProgram()
    {
        const std::shared_ptr<NumAleat> window = startedWindow();
        for (QLineEdit *box : window->findChildren<QLineEdit *>())
            box->setText(QStringLiteral("typed"));
        delete window->findChild<QLineEdit *>(boxName(3));

        const Ending ending =
            runUntilTheProgramEnds([&] { QTest::mouseClick(button(window.get(), TirageName), Qt::LeftButton); });

        QCOMPARE(ending.status, 1);
        QCOMPARE(ending.details,
                 QStringLiteral("Objet : Text1(3)\nOpération : écrire le texte\n"
                                "Code 1 : contrôle introuvable"));
        QVERIFY2(ending.reportIsOnStandardError(), qPrintable(ending.standardError));
        // The clearing pass stopped at box 3.
        const QList<QLineEdit *> boxes = window->findChildren<QLineEdit *>();
        QCOMPARE(boxes.size(), 5);
        QStringList texts;
        for (QLineEdit *box : boxes)
            texts.append(box->text());
        QCOMPARE(texts, QStringList({"", "", "", "typed", "typed"}));
    }

    // Enter presses the button that has the focus, as Space does; in a box
    // Enter and Esc press nothing, and neither button becomes a default button.
    void enterPressesOnlyTheFocusedButton_data()
    {
        QTest::addColumn<QString>("focused");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("draws");
        QTest::newRow("Enter on Tirage") << TirageName << int(Qt::Key_Return) << true;
        QTest::newRow("keypad Enter on Tirage") << TirageName << int(Qt::Key_Enter) << true;
        QTest::newRow("Space on Tirage") << TirageName << int(Qt::Key_Space) << true;
        QTest::newRow("Esc on Tirage") << TirageName << int(Qt::Key_Escape) << false;
        QTest::newRow("Enter in a box") << boxName(2) << int(Qt::Key_Return) << false;
        QTest::newRow("keypad Enter in a box") << boxName(2) << int(Qt::Key_Enter) << false;
        QTest::newRow("Esc in a box") << boxName(2) << int(Qt::Key_Escape) << false;
    }

    void enterPressesOnlyTheFocusedButton()
    {
        QFETCH(QString, focused);
        QFETCH(int, key);
        QFETCH(bool, draws);
        const std::shared_ptr<NumAleat> window =
            startedWindow(std::make_unique<ScriptedSource>(ScriptedSource::valuesFor({4, 8, 15, 16, 23, 42})));
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        auto *target = window->findChild<QWidget *>(focused);
        target->setFocus(Qt::TabFocusReason);
        QVERIFY(target->hasFocus());

        const Qt::KeyboardModifiers keypad = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        QTest::keyClick(target, Qt::Key(key), keypad);

        QCOMPARE(boxTexts(window.get()),
                 draws ? QStringList({"04", "08", "15", "16", "23", "42"}) : QStringList(6, QString()));
        QVERIFY(!button(window.get(), TirageName)->isDefault());
        QVERIFY(!button(window.get(), QuitterName)->isDefault());
    }

    // The handlers are reached through the window's events only: not by name,
    // as a slot would be.
    void handlersCannotBeCalledByName_data()
    {
        QTest::addColumn<QByteArray>("handler");
        QTest::newRow("Form_Load") << QByteArray("Form_Load");
        QTest::newRow("Command1_Click") << QByteArray("Command1_Click");
        QTest::newRow("Command2_Click") << QByteArray("Command2_Click");
    }

    void handlersCannotBeCalledByName()
    {
        QFETCH(QByteArray, handler);
        const std::shared_ptr<NumAleat> window =
            startedWindow(std::make_unique<ScriptedSource>(ScriptedSource::valuesFor({4, 8, 15, 16, 23, 42})));
        const QPoint placed = window->pos();
        window->move(placed + QPoint(5, 5));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No such method"));

        QVERIFY(!QMetaObject::invokeMethod(window.get(), handler.constData()));

        QCOMPARE(boxTexts(window.get()), QStringList(6, QString()));
        QCOMPARE(window->pos(), placed + QPoint(5, 5));
        QVERIFY(window->isVisible());
        QCOMPARE(Global::NumAleat, window);
    }

    // Once the last hold on the window has gone, a click that comes before its
    // deletion runs nothing: no draw, no error.
    void clickOnAWindowThatIsGoingDoesNothing()
    {
        std::shared_ptr<NumAleat> window =
            startedWindow(std::make_unique<ScriptedSource>(ScriptedSource::valuesFor({4, 8, 15, 16, 23, 42})));
        const QPointer<NumAleat> going = window.get();
        QStringList textsAfterClick;
        const Ending ending = runUntilTheProgramEnds([&] {
            window.reset();
            Global::NumAleat.reset();
            QTest::mouseClick(button(going, TirageName), Qt::LeftButton);
            textsAfterClick = boxTexts(going);
            QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        });
        QCOMPARE(ending.status, 0);
        QVERIFY(ending.text.isEmpty());
        QCOMPARE(textsAfterClick, QStringList(6, QString()));
        QVERIFY(!going); // deleted in the loop, after the click
    }

    // With no event loop running, "Quitter" on a window that only the global
    // reference holds gives up the last hold in the handler: the window must
    // not be deleted while its button is still emitting the click.
    void lastHoldGoneInAHandlerWaitsForTheEventLoop()
    {
        const QPointer<NumAleat> window = startedWindow().get(); // held by the global reference alone
        QVERIFY(window);

        QTest::mouseClick(button(window, QuitterName), Qt::LeftButton);

        QVERIFY(!Global::NumAleat);
        QVERIFY(window);
        QVERIFY(!window->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!window);
    }

    void refusedCloseIsReportedAndEndsTheProgram()
    {
        const std::shared_ptr<NumAleat> window = startedWindow();
        CloseRefuser refuser;
        window->installEventFilter(&refuser);

        const Ending ending =
            runUntilTheProgramEnds([&] { QTest::mouseClick(button(window.get(), QuitterName), Qt::LeftButton); });

        QCOMPARE(ending.status, 1);
        QCOMPARE(ending.details,
                 QStringLiteral("Objet : NumAleat\nOpération : fermer la fenêtre\n"
                                "Code 3 : fermeture refusée"));
        QVERIFY2(ending.reportIsOnStandardError(), qPrintable(ending.standardError));
        QVERIFY(!Global::NumAleat); // cleared before the close was tried
        window->removeEventFilter(&refuser);
        window->close();
    }
};

QTEST_MAIN(TestEvents)
#include "tst_events.moc"
