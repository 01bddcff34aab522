// SPDX-License-Identifier: MIT
// What the program adds to Qt's accessibility, apart from the window: how it
// stands among other handlers of Qt's accessibility events, and the windows
// it serves, alive and going.
#include "accessibility.h"
#include "announcementsheard.h"
#include "drawannouncement.h"
#include "windowlayout.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeySequence>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <cstdio>

namespace {

// Qt hands its accessibility events to one update handler, and each handler
// passes them on to the one it found when it was installed. A handler that
// was there before the program's, and one installed after it, must both keep
// hearing them.
QList<QAccessible::Event> heardBefore;
void handlerBefore(QAccessibleEvent *event)
{
    heardBefore.append(event->type());
}

QAccessible::UpdateHandler foundByHandlerAfter = nullptr;
QList<QAccessible::Event> heardAfter;
void handlerAfter(QAccessibleEvent *event)
{
    heardAfter.append(event->type());
    if (foundByHandlerAfter)
        foundByHandlerAfter(event);
}

QString names(const QList<QAccessible::Event> &events)
{
    QStringList names;
    for (QAccessible::Event event : events)
        names.append(QString::number(int(event), 16));
    return names.join(u' ');
}

// What a process that installs handlers in the order `order` ("before":
// one before the program's and one after; "after": one after only) hears of
// two events passed on from the handler installed last, as Qt passes them.
// Each process can set up Qt's handlers only once: each order has its own.
int runHandlerOrder(const QString &order)
{
    if (order == u"before")
        QAccessible::installUpdateHandler(&handlerBefore);
    Accessibility::install();
    foundByHandlerAfter = QAccessible::installUpdateHandler(&handlerAfter);
    QLineEdit field;
    for (QAccessible::Event type : {QAccessible::NameChanged, QAccessible::DescriptionChanged}) {
        QAccessibleEvent event(&field, type);
        handlerAfter(&event);
    }
    const bool afterStaysInstalled = QAccessible::installUpdateHandler(nullptr) == &handlerAfter;
    std::printf("before: %s\nafter: %s\nafter installed: %s\n", qPrintable(names(heardBefore)),
                qPrintable(names(heardAfter)), afterStaysInstalled ? "yes" : "no");
    return 0;
}

// How screen readers are told of push buttons, one line a button: plain,
// with a mnemonic, a shortcut, default, held down, disabled. With the
// program's interfaces installed (`program`) or with Qt's alone (`qt`).
int describeButtons(const QString &whose)
{
    if (whose == u"program")
        Accessibility::install();
    QWidget window;
    QList<QPushButton *> buttons;
    for (const char *text : {"Tirage", "&Quitter", "Raccourci", "Par défaut", "Enfoncé", "Désactivé"})
        buttons.append(new QPushButton(QString::fromUtf8(text), &window));
    buttons[2]->setShortcut(QKeySequence(QStringLiteral("Ctrl+T")));
    buttons[3]->setDefault(true);
    buttons[4]->setDown(true);
    buttons[5]->setEnabled(false);
    window.show();
    for (QPushButton *button : std::as_const(buttons)) {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
        const QAccessible::State state = accessible->state();
        QAccessibleActionInterface *actions = accessible->actionInterface();
        const QString press = QAccessibleActionInterface::pressAction();
        std::printf("%s: role %d, pressed %d, default %d, focusable %d, disabled %d, actions %s, keys %s\n",
                    qPrintable(accessible->text(QAccessible::Name)), int(accessible->role()), int(state.pressed),
                    int(state.defaultButton), int(state.focusable), int(state.disabled),
                    actions ? qPrintable(actions->actionNames().join(u',')) : "none",
                    actions ? qPrintable(actions->keyBindingsForAction(press).join(u',')) : "none");
    }
    return 0;
}

// A window of a class of its own, as the program's window is.
class WindowOfItsOwn : public QWidget
{
    Q_OBJECT
};

// The draw button and the six boxes of the program's form, by their names,
// with a draw of its own: each click writes the next numbers of `draws`.
class Form : public QWidget
{
public:
    explicit Form(QStringList draws)
        : m_draws(std::move(draws))
    {
        button = new QPushButton(QStringLiteral("Tirage"), this);
        button->setObjectName(TirageName);
        for (int i = 0; i < 6; ++i) {
            boxes.append(new QLineEdit(this));
            boxes.last()->setObjectName(boxName(i));
        }
        connect(button, &QPushButton::clicked, this, [this] {
            const QStringList numbers = m_draws.takeFirst().split(u' ');
            for (int i = 0; i < 6; ++i)
                boxes[i]->setText(numbers.value(i));
        });
        Accessibility::announceDraws(*this);
    }

    QPushButton *button;
    QList<QLineEdit *> boxes;

private:
    QStringList m_draws;
};

// A child that, as it goes, asks for its window's interface, as Qt's own
// events may while a window's children are deleted.
class ChildThatAsks : public QWidget
{
public:
    using QWidget::QWidget;
    ~ChildThatAsks() override { askedAsItWent = QAccessible::queryAccessibleInterface(parentWidget()); }

    static inline QAccessibleInterface *askedAsItWent = nullptr;
};

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Accessibility::install(); }

    // Events the program does not hold back reach the handler that was there
    // before it, and a handler installed after it stays installed.
    void otherHandlersKeepTheirPlace_data()
    {
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("heard");
        const QString both = names({QAccessible::NameChanged, QAccessible::DescriptionChanged});
        QTest::newRow("one before, one after")
            << "before" << QStringLiteral("before: %1\nafter: %1\nafter installed: yes\n").arg(both);
        QTest::newRow("one after") << "after"
                                   << QStringLiteral("before: \nafter: %1\nafter installed: yes\n").arg(both);
    }

    void otherHandlersKeepTheirPlace()
    {
        QFETCH(QString, order);
        QFETCH(QString, heard);
        QProcess process;
        process.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--handler-order"), order});
        QVERIFY(process.waitForFinished(30'000));
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(QString::fromLocal8Bit(process.readAllStandardOutput()), heard);
    }

    // The program's interface for a push button tells screen readers all
    // that Qt's own does, the same way.
    void pushButtonsAreToldAsQtTellsThem()
    {
        QStringList told;
        for (const QString &whose : {QStringLiteral("qt"), QStringLiteral("program")}) {
            QProcess process;
            process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--describe-buttons"), whose});
            QVERIFY(process.waitForFinished(30'000));
            QCOMPARE(process.exitCode(), 0);
            told.append(QString::fromUtf8(process.readAllStandardOutput()));
        }
        QCOMPARE(told[0].count(u'\n'), qsizetype(6));
        QCOMPARE(told[1], told[0]);
    }

    // A window made of a class of its own is read as a window; one that is
    // being destroyed, asked for as its children go, gets no interface that
    // would outlive it in Qt's cache.
    void windowsAreServedWhileTheyLive()
    {
        auto *window = new WindowOfItsOwn;
        QAccessibleInterface *alive = QAccessible::queryAccessibleInterface(window);
        QVERIFY(alive);
        QCOMPARE(alive->role(), QAccessible::Window);
        new ChildThatAsks(window);

        delete window;

        QCOMPARE(ChildThatAsks::askedAsItWent, nullptr);
    }

    // The draw is announced only for a window with the controls of the
    // program's form.
    void drawsAreAnnouncedForTheFormsControls()
    {
        QWidget other;
        new QPushButton(QStringLiteral("Tirage"), &other);
        Accessibility::announceDraws(other);
        QVERIFY(other.findChildren<QObject *>(QString(), Qt::FindChildrenRecursively).size() == 1);

        QWidget form;
        auto *button = new QPushButton(QStringLiteral("Tirage"), &form);
        button->setObjectName(TirageName);
        for (int i = 0; i < 6; ++i)
            (new QLineEdit(&form))->setObjectName(boxName(i));
        Accessibility::announceDraws(form);
        QCOMPARE(button->children().size(), 1);
        QCOMPARE(button->children().constFirst()->metaObject()->className(), "DrawAnnouncement");
    }

    // The numbers of a draw are announced once no other draw has followed it
    // for a moment; the draws of a burst come down to an announcement of the
    // last, with its numbers as they were when it ended, whatever the boxes
    // show by the time it is told. A draw that leaves a box empty (a fatal
    // error) is not announced, nor is the one it interrupted.
    void drawsAreAnnouncedOnceABurstIsOver_data()
    {
        QTest::addColumn<QStringList>("draws");
        QTest::addColumn<QList<int>>("pauses"); // after each draw, in milliseconds
        QTest::addColumn<bool>("boxChangedAfter"); // by hand, after the last draw
        QTest::addColumn<QStringList>("announced");
        const QString first = QStringLiteral("07 23 41 02 49 15");
        const QString second = QStringLiteral("11 12 13 14 15 16");
        const QString third = QStringLiteral("31 32 33 34 35 36");
        QTest::newRow("one draw") << QStringList{first} << QList<int>{0} << false << QStringList{first};
        QTest::newRow("two in a burst") << QStringList{first, second} << QList<int>{0, 0} << false
                                        << QStringList{second};
        QTest::newRow("three in a burst")
            << QStringList{first, second, third} << QList<int>{0, 100, 0} << false << QStringList{third};
        QTest::newRow("two apart") << QStringList{first, second} << QList<int>{DrawAnnouncement::MergeTime + 100, 0}
                                   << false << QStringList{first, second};
        QTest::newRow("a box changed by hand") << QStringList{first} << QList<int>{0} << true << QStringList{first};
        QTest::newRow("a draw cut short")
            << QStringList{first, QStringLiteral("11 12 13")} << QList<int>{0, 0} << false << QStringList{};
    }

    void drawsAreAnnouncedOnceABurstIsOver()
    {
        QFETCH(QStringList, draws);
        QFETCH(QList<int>, pauses);
        QFETCH(bool, boxChangedAfter);
        QFETCH(QStringList, announced);
        Form form(draws);
        form.show();
        AnnouncementsHeard heard(&form);
        QElapsedTimer sinceTheLastDraw;
        for (int pause : pauses) {
            form.button->click();
            sinceTheLastDraw.start();
            if (boxChangedAfter)
                form.boxes.first()->setText(QStringLiteral("12"));
            QTest::qWait(pause);
        }
        // Until the last draw's time to be announced is over, and the event
        // loop has run after it.
        QTRY_VERIFY(sinceTheLastDraw.hasExpired(DrawAnnouncement::MergeTime));
        QTest::qWait(0);
        QTRY_COMPARE(heard.texts(), announced);
        QTest::qWait(DrawAnnouncement::MergeTime);
        QCOMPARE(heard.texts(), announced);
    }
};

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--handler-order")
        return runHandlerOrder(QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && QByteArray(argv[1]) == "--describe-buttons")
        return describeButtons(QString::fromLocal8Bit(argv[2]));
    TestAccessibility test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_accessibility.moc"
