// SPDX-License-Identifier: MIT
// The real program in a real X server (Xvfb), driven with real mouse events
// (xdotool) and looked at through screenshots of the whole screen (ImageMagick).
#include "xsession.h"

#include <QTest>

#include <cmath>
#include <memory>

namespace {

// Control rectangles inside the window's client area, in pixels.
QRect boxRect(int i)
{
    return {8 + 64 * i, 32, 49, 49};
}
const QRect TirageRect(136, 112, 49, 25);
const QRect QuitterRect(200, 112, 49, 25);
const QRect Label2Rect(48, 8, 289, 17);
const QRect Label1Rect(88, 88, 217, 17);

} // namespace

class TestRealWindow : public QObject
{
    Q_OBJECT

private slots:
    // The window opens with its centre on the centre of the whole screen,
    // unclamped, however small the screen.
    void opensCentred_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<double>("left"); // exact, in pixels
        QTest::addColumn<double>("top");
        QTest::newRow("1024 x 768") << QSize(1024, 768) << 320.0 << 313.0;
        QTest::newRow("1023 x 767, half a pixel") << QSize(1023, 767) << 319.5 << 312.5;
        QTest::newRow("300 x 100, smaller than the window") << QSize(300, 100) << -42.0 << -21.0;
    }

    void opensCentred()
    {
        QFETCH(QSize, screen);
        QFETCH(double, left);
        QFETCH(double, top);
        const XServer server(screen);
        QVERIFY(server.isRunning());
        Program program(server, QStringLiteral(NUMALEAT_BINARY));
        QVERIFY2(!program.window().isEmpty(), "the window never appeared");

        const QRect geometry = program.geometry();
        qInfo("screen %dx%d: window at %d,%d, %dx%d", screen.width(), screen.height(), geometry.x(),
              geometry.y(), geometry.width(), geometry.height());
        QCOMPARE(program.caption(), QStringLiteral("6 Numéros sur 49"));
        QCOMPARE(geometry.size(), QSize(384, 142));
        QVERIFY(std::abs(geometry.x() - left) <= 0.5);
        QVERIFY(std::abs(geometry.y() - top) <= 0.5);
    }

    // What a user sees: the layout's colours, then six green boxes after a
    // real click on "Tirage".
    void showsTheLayoutThenDrawsOnAClick()
    {
        const XServer server(QSize(1024, 768));
        QVERIFY(server.isRunning());
        Program program(server, QStringLiteral(NUMALEAT_BINARY));
        QVERIFY(!program.window().isEmpty());
        const QPoint origin = program.geometry().topLeft();

        const auto colourAt = [&](const QImage &shot, QPoint inWindow) {
            return shot.pixelColor(origin + inWindow);
        };
        // The window may be mapped a moment before it is painted.
        QImage before;
        QTRY_VERIFY_WITH_TIMEOUT((before = server.screenshot(), colourAt(before, {2, 2}) == QColor(192, 0, 0)),
                                 Timeout);
        before.save(QStringLiteral(TEST_OUTPUT_DIR "/window-before-draw.png"));
        QCOMPARE(colourAt(before, {2, 2}), QColor(192, 0, 0));
        QCOMPARE(colourAt(before, {381, 139}), QColor(192, 0, 0));
        for (int i = 0; i < 6; ++i)
            QCOMPARE(colourAt(before, boxRect(i).topLeft() + QPoint(6, 6)), QColor(255, 255, 0));
        QCOMPARE(colourAt(before, Label2Rect.topLeft() + QPoint(2, 2)), QColor(192, 192, 255));
        QCOMPARE(colourAt(before, Label1Rect.topLeft() + QPoint(2, 2)), QColor(0, 255, 255));

        server.click(origin + TirageRect.center());
        QImage after;
        QTRY_VERIFY_WITH_TIMEOUT((after = server.screenshot(),
                                  colourAt(after, boxRect(5).topLeft() + QPoint(6, 6)) == QColor(0, 255, 0)),
                                 Timeout);
        after.save(QStringLiteral(TEST_OUTPUT_DIR "/window-after-draw.png"));
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(colourAt(after, boxRect(i).topLeft() + QPoint(6, 6)), QColor(0, 255, 0));
            // two dark digits in the middle of the box
            int dark = 0;
            const QRect inner = boxRect(i).adjusted(4, 4, -4, -4);
            for (int y = inner.top(); y <= inner.bottom(); ++y)
                for (int x = inner.left(); x <= inner.right(); ++x)
                    dark += colourAt(after, {x, y}).lightness() < 80;
            QVERIFY2(dark > 100, qPrintable(QString::number(dark)));
        }
    }

    // At a scale factor of 2 the window is twice as large, still centred, and its
    // text is drawn with the finer pixels: neither blown up nor clipped.
    void scaledTwiceDrawsSharpAndWhole()
    {
        constexpr int Scale = 2;
        const XServer server(QSize(1024, 768));
        QVERIFY(server.isRunning());
        QProcessEnvironment scaled;
        scaled.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(Scale));
        Program program(server, QStringLiteral(NUMALEAT_BINARY), scaled);
        QVERIFY(!program.window().isEmpty());
        const QRect geometry = program.geometry();
        QCOMPARE(geometry, QRect(128, 242, 384 * Scale, 142 * Scale));
        const auto onScreen = [&](QRect inWindow) {
            return QRect(geometry.topLeft() + inWindow.topLeft() * Scale, inWindow.size() * Scale);
        };

        server.click(onScreen(TirageRect).center());
        QImage shot;
        QTRY_VERIFY_WITH_TIMEOUT((shot = server.screenshot(),
                                  shot.pixelColor(onScreen(boxRect(5)).topLeft() + QPoint(12, 12)) == QColor(0, 255, 0)),
                                 Timeout);
        shot.copy(geometry).save(QStringLiteral(TEST_OUTPUT_DIR "/window-scaled-twice.png"));

        // The dark pixels of each text, and how many aligned 2 x 2 blocks among
        // them are not of one colour (none, were the text blown up from 1x).
        const auto inspect = [&](QRect area, QRect &ink, int &unevenBlocks) {
            ink = {};
            unevenBlocks = 0;
            for (int y = area.top(); y < area.bottom(); y += 2)
                for (int x = area.left(); x < area.right(); x += 2) {
                    const QColor block[] = {shot.pixelColor(x, y), shot.pixelColor(x + 1, y),
                                            shot.pixelColor(x, y + 1), shot.pixelColor(x + 1, y + 1)};
                    unevenBlocks += !(block[0] == block[1] && block[0] == block[2] && block[0] == block[3]);
                    for (int i = 0; i < 4; ++i)
                        if (block[i].lightness() < 80)
                            ink |= QRect(x + i % 2, y + i / 2, 1, 1);
                }
        };
        QList<QRect> texts{Label2Rect, Label1Rect, TirageRect, QuitterRect};
        for (int i = 0; i < 6; ++i)
            texts.append(boxRect(i));
        for (const QRect &text : texts) {
            const QRect area = onScreen(text);
            // inside the frame of a box or a button; a label has none
            const QRect inner = text.height() == 17 ? area.adjusted(1, 1, -1, -1) : area.adjusted(5, 5, -5, -5);
            QRect ink;
            int unevenBlocks = 0;
            inspect(area, ink, unevenBlocks);
            QVERIFY2(inner.contains(ink), qPrintable(QStringLiteral("text at %1,%2 clipped").arg(text.x()).arg(text.y())));
            QVERIFY2(unevenBlocks > 20, qPrintable(QString::number(unevenBlocks)));
        }
    }

    void quittingEndsWithStatusZero_data()
    {
        QTest::addColumn<bool>("fromTheFrame");
        QTest::newRow("a click on Quitter") << false;
        QTest::newRow("the window manager's close") << true;
    }

    void quittingEndsWithStatusZero()
    {
        QFETCH(bool, fromTheFrame);
        const XServer server(QSize(1024, 768));
        QVERIFY(server.isRunning());
        Program program(server, QStringLiteral(NUMALEAT_BINARY));
        QVERIFY(!program.window().isEmpty());

        if (fromTheFrame)
            server.run(QStringLiteral(WMDELETE_BINARY), {program.window()});
        else
            server.click(program.geometry().topLeft() + QuitterRect.center());

        QCOMPARE(program.exitStatus(), 0);
    }
};

QTEST_GUILESS_MAIN(TestRealWindow)
#include "tst_realwindow.moc"
