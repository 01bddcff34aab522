// SPDX-License-Identifier: MIT
// What the program adds to Qt's accessibility, apart from the window: how it
// stands among other handlers of Qt's accessibility events, and the windows
// it serves, alive and going.
#include "accessibility.h"

#include <QAccessible>
#include <QApplication>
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

// A window of a class of its own, as the program's window is.
class WindowOfItsOwn : public QWidget
{
    Q_OBJECT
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
        QTest::newRow("one after") << "after" << QStringLiteral("before: \nafter: %1\nafter installed: yes\n").arg(both);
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
        button->setObjectName(QStringLiteral("Command1"));
        for (int i = 0; i < 6; ++i)
            (new QLineEdit(&form))->setObjectName(QStringLiteral("Text1_%1").arg(i));
        Accessibility::announceDraws(form);
        QCOMPARE(button->children().size(), 1);
        QCOMPARE(button->children().constFirst()->metaObject()->className(), "DrawAnnouncement");
    }
};

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--handler-order")
        return runHandlerOrder(QString::fromLocal8Bit(argv[2]));
    TestAccessibility test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_accessibility.moc"
