// SPDX-License-Identifier: MIT
// The arithmetic of the frame under X window managers, apart from any X
// server: which frame a manager has drawn, and how far the window moves so
// that the frame is centred where it was meant to be.
#include "framecorrection.h"

#include <QTest>

#include <optional>

Q_DECLARE_METATYPE(std::optional<QMargins>)
Q_DECLARE_METATYPE(std::optional<QRect>)
Q_DECLARE_METATYPE(std::optional<QPoint>)

class TestFrameCorrection : public QObject
{
    Q_OBJECT

private slots:
    void settledFrame_data()
    {
        QTest::addColumn<bool>("reportsExtents");
        QTest::addColumn<std::optional<QMargins>>("extents");
        QTest::addColumn<std::optional<QRect>>("holder");
        QTest::addColumn<bool>("seeThrough"); // the holder has an alpha channel
        QTest::addColumn<std::optional<QRect>>("frame");
        // The window's own area is 208,344 384x142 in every row.
        const QMargins openbox(1, 20, 1, 1);
        QTest::newRow("extents, no holder") << true << std::optional(openbox) << std::optional<QRect>() << false
                                            << std::optional(QRect(207, 324, 386, 163));
        QTest::newRow("extents and a holder that agrees")
            << true << std::optional(openbox) << std::optional(QRect(207, 324, 386, 163)) << false
            << std::optional(QRect(207, 324, 386, 163));
        // KWin: the extents are set while its frame is still empty at 0,0.
        QTest::newRow("a holder not there yet")
            << true << std::optional(openbox) << std::optional(QRect(0, 0, 386, 163)) << false
            << std::optional<QRect>();
        QTest::newRow("extents not set yet")
            << true << std::optional<QMargins>() << std::optional(QRect(207, 324, 386, 163)) << false
            << std::optional<QRect>();
        // twm reports no extents: its frame is the window that holds the window.
        QTest::newRow("no extents, a holder")
            << false << std::optional<QMargins>() << std::optional(QRect(206, 322, 388, 165)) << false
            << std::optional(QRect(206, 322, 388, 165));
        // A manager whose extents say another frame than the one it drew
        // around the window: what it drew counts.
        QTest::newRow("extents that do not match the frame drawn")
            << true << std::optional(openbox) << std::optional(QRect(206, 322, 388, 166)) << false
            << std::optional(QRect(206, 322, 388, 166));
        // metacity: a frame window with an alpha channel, larger than the
        // frame it tells, and seen through around it but for a shadow.
        const QMargins metacity(0, 37, 0, 0);
        QTest::newRow("a see-through holder around the extents")
            << true << std::optional(metacity) << std::optional(QRect(182, 284, 436, 231)) << true
            << std::optional(QRect(208, 307, 384, 179));
        QTest::newRow("a see-through holder smaller than the extents")
            << true << std::optional(openbox) << std::optional(QRect(207, 324, 386, 162)) << true
            << std::optional(QRect(207, 324, 386, 162));
        QTest::newRow("a see-through holder not there yet")
            << true << std::optional(metacity) << std::optional(QRect(0, 0, 436, 231)) << true
            << std::optional<QRect>();
        QTest::newRow("no extents, no holder")
            << false << std::optional<QMargins>() << std::optional<QRect>() << false << std::optional<QRect>();
    }

    void settledFrame()
    {
        QFETCH(bool, reportsExtents);
        QFETCH(std::optional<QMargins>, extents);
        QFETCH(std::optional<QRect>, holder);
        QFETCH(bool, seeThrough);
        QFETCH(std::optional<QRect>, frame);
        const QRect window(208, 344, 384, 142);

        const std::optional<FrameCorrection::Framed> settled =
            FrameCorrection::settledFrame(window, reportsExtents, extents, holder, seeThrough);

        QCOMPARE(settled.has_value(), frame.has_value());
        if (settled) {
            QCOMPARE(settled->frame, *frame);
            QCOMPARE(settled->window, window);
        }
    }

    // The frame is aimed at 208,314 386x172 logical pixels: its centre at
    // 400,400 (600,600 device pixels at a scale of 1.5). Every place here is
    // in device pixels.
    void correctedPosition_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<std::optional<QPoint>>("requested"); // the window's own top-left, if it asked for one
        QTest::addColumn<std::optional<QPoint>>("moveTo");
        const std::optional<QPoint> none;
        // KWin, fluxbox and fvwm3 centre the frame on the window's centre
        // (gravity Center): nothing to do.
        QTest::newRow("centred on the gravity")
            << 1.0 << QRect(208, 344, 384, 142) << QRect(207, 314, 386, 172) << std::optional(QPoint(208, 329)) << none;
        QTest::newRow("half a pixel off")
            << 1.0 << QRect(208, 344, 384, 142) << QRect(207, 314, 386, 171) << std::optional(QPoint(208, 329)) << none;
        // aewm++ centres its frame, and the window in it, a pixel right of
        // and below the window's centre.
        QTest::newRow("a pixel off") << 1.0 << QRect(209, 343, 384, 142) << QRect(208, 313, 386, 172) << none
                                     << std::optional(QPoint(208, 344));
        QTest::newRow("a pixel and a half off")
            << 1.0 << QRect(209, 344, 384, 142) << QRect(208, 314, 387, 172) << none << std::optional(QPoint(208, 344));
        // twm reads the gravity as Static: the window stays where it was
        // put, and the frame grows above it.
        QTest::newRow("twm") << 1.0 << QRect(208, 329, 384, 142) << QRect(206, 306, 388, 167)
                             << std::optional(QPoint(208, 329)) << std::optional(QPoint(208, 340));
        // openbox's frame in whole device pixels at 1.5, 10 device pixels
        // high: the move is in device pixels too.
        QTest::newRow("openbox at 1.5, device pixels")
            << 1.5 << QRect(312, 493, 576, 213) << QRect(311, 473, 578, 234) << none << std::optional(QPoint(312, 503));
        QTest::newRow("a device pixel off at 1.5")
            << 1.5 << QRect(312, 504, 576, 213) << QRect(311, 484, 578, 234) << none << std::optional(QPoint(312, 503));
        // fluxbox at 1.5: the window asked for its centre at 600,600.5
        // (its top-left rounded to a device pixel), and the frame, 21 px
        // taller, was centred half a pixel below that.
        QTest::newRow("centred at 1.5 on the centre asked, a pixel from the aim")
            << 1.5 << QRect(312, 504, 576, 213) << QRect(311, 484, 578, 234) << std::optional(QPoint(312, 494)) << none;
        QTest::newRow("within half a device pixel at 1.5")
            << 1.5 << QRect(312, 503, 576, 213) << QRect(311, 483, 578, 235) << none << none;
        // mwm and pekwm take a position they are sent for the frame's: the
        // frame stands where the window asked its own top-left to be, and
        // the window inside it. They are sent where the frame must go.
        QTest::newRow("mwm: the position taken as the frame's")
            << 1.0 << QRect(215, 368, 384, 142) << QRect(208, 344, 398, 173) << std::optional(QPoint(208, 344))
            << std::optional(QPoint(201, 314));
        QTest::newRow("pekwm, a pixel from where it was sent")
            << 1.0 << QRect(210, 366, 384, 142) << QRect(208, 344, 388, 166) << std::optional(QPoint(209, 344))
            << std::optional(QPoint(206, 317));
        QTest::newRow("mwm at 1.5") << 1.5 << QRect(322, 537, 576, 213) << QRect(312, 500, 596, 259)
                                    << std::optional(QPoint(312, 500)) << std::optional(QPoint(302, 471));
        // dwm and cwm give the window a border of its own, 1 px, and leave
        // its outer corner where the window was sent: a pixel off, but
        // nothing was centred, and it is moved.
        QTest::newRow("dwm: the window's own border")
            << 1.0 << QRect(209, 330, 384, 142) << QRect(208, 329, 386, 144) << std::optional(QPoint(208, 329))
            << std::optional(QPoint(207, 328));
        // The frame off, but not where the window asked to be: the window is
        // moved by what the frame is off.
        QTest::newRow("a frame elsewhere than asked")
            << 1.0 << QRect(215, 368, 384, 142) << QRect(208, 344, 398, 173) << std::optional(QPoint(215, 368))
            << std::optional(QPoint(208, 338));
        // A frame without decoration on the left and at the top stands where
        // the window does: moving either is the same.
        QTest::newRow("no decoration at the top left")
            << 1.0 << QRect(208, 324, 384, 142) << QRect(208, 324, 386, 144) << std::optional(QPoint(208, 324))
            << std::optional(QPoint(207, 328));
        QTest::newRow("a screen's width off") << 1.0 << QRect(1232, 344, 384, 142) << QRect(1231, 314, 386, 172) << none
                                              << std::optional(QPoint(208, 344));
    }

    void correctedPosition()
    {
        QFETCH(qreal, ratio);
        QFETCH(QRect, window);
        QFETCH(QRect, frame);
        QFETCH(std::optional<QPoint>, requested);
        QFETCH(std::optional<QPoint>, moveTo);
        const QPointF aimedCentre = QPointF(400, 400) * ratio;

        const std::optional<QPoint> move = FrameCorrection::correctedPosition(aimedCentre, {window, frame}, requested);

        QCOMPARE(move, moveTo);
    }

    // A move sent to `target`, the window standing at 208,329 before it,
    // a pixel right of and 24 below its frame's top-left (wmaker's frame).
    void moveMade_data()
    {
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QPoint>("target");
        QTest::addColumn<std::optional<QPoint>>("told"); // by the manager's own account, since the move
        QTest::addColumn<bool>("made");
        const std::optional<QPoint> untold;
        QTest::newRow("the window where it was sent")
            << QRect(208, 300, 384, 142) << QRect(207, 276, 386, 175) << QPoint(208, 300) << untold << true;
        // mwm takes the position for the frame's.
        QTest::newRow("the frame where it was sent")
            << QRect(208, 300, 384, 142) << QRect(207, 276, 386, 175) << QPoint(207, 276) << untold << true;
        // wmaker: the window's own top-left was sent, under gravity Static.
        QTest::newRow("a pixel right of and below where it was sent")
            << QRect(208, 314, 384, 142) << QRect(207, 290, 386, 175) << QPoint(207, 313) << untold << true;
        QTest::newRow("two pixels from where it was sent")
            << QRect(210, 300, 384, 142) << QRect(209, 276, 386, 175) << QPoint(208, 300) << untold << false;
        QTest::newRow("not moved yet") << QRect(208, 329, 384, 142) << QRect(207, 305, 386, 175) << QPoint(208, 300)
                                       << untold << false;
        // openbox moves the window before its frame.
        QTest::newRow("the window moved, not its frame yet")
            << QRect(208, 300, 384, 142) << QRect(207, 305, 386, 175) << QPoint(208, 300) << untold << false;
        // aewm++ puts its frame, and the window in it, a pixel right of and
        // below where it says, and does not move a window it says is where it
        // is sent.
        QTest::newRow("not moved, told where it was sent")
            << QRect(208, 329, 384, 142) << QRect(207, 305, 386, 175) << QPoint(207, 328)
            << std::optional(QPoint(207, 328)) << true;
        // A manager's account of a window it left where it was is no answer:
        // the manager may have sent it before it read the move.
        QTest::newRow("not moved, told where it stands")
            << QRect(208, 329, 384, 142) << QRect(207, 305, 386, 175) << QPoint(208, 300)
            << std::optional(QPoint(208, 329)) << false;
        // afterstep moves the window in its frame as it takes the move in,
        // and tells where it put it.
        QTest::newRow("moved in a frame that stays, told where")
            << QRect(207, 328, 384, 142) << QRect(207, 305, 386, 175) << QPoint(208, 300)
            << std::optional(QPoint(207, 328)) << false;
        // miwm moves the window in its frame too, and tells a place a pixel
        // left of and above it.
        QTest::newRow("moved elsewhere in its frame, told where")
            << QRect(215, 300, 384, 156) << QRect(208, 280, 398, 184) << QPoint(207, 300)
            << std::optional(QPoint(214, 299)) << true;
        // dwm tells the outer corner of the window's own border, and reads
        // a move's position from the top-left of the window's monitor.
        QTest::newRow("moved elsewhere, told where its frame stands")
            << QRect(208, 461, 384, 142) << QRect(207, 437, 386, 175) << QPoint(207, 305)
            << std::optional(QPoint(207, 437)) << true;
        QTest::newRow("moved elsewhere, told where it was sent")
            << QRect(212, 300, 384, 142) << QRect(211, 276, 386, 175) << QPoint(208, 300)
            << std::optional(QPoint(208, 300)) << false;
    }

    void moveMade()
    {
        QFETCH(QRect, window);
        QFETCH(QRect, frame);
        QFETCH(QPoint, target);
        QFETCH(std::optional<QPoint>, told);
        QFETCH(bool, made);

        QCOMPARE(FrameCorrection::moveMade({window, frame}, QPoint(208, 329), QPoint(1, 24), target, told), made);
    }

    // Once a move to `sent` is made, the frame aimed at a centre of 400,400.
    void positionAfterMove_data()
    {
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QPoint>("sent");
        QTest::addColumn<std::optional<QPoint>>("moveTo");
        // wmaker took the position of its map for the frame's, and the one
        // of a move, under gravity Static, for the window's own a pixel off:
        // the frame's top-left was sent, and the window came a pixel right
        // of and below it.
        QTest::newRow("wmaker, the frame's top-left sent") << QRect(208, 314, 384, 142) << QRect(207, 290, 386, 175)
                                                           << QPoint(207, 313) << std::optional(QPoint(207, 336));
        QTest::newRow("wmaker, once moved again")
            << QRect(208, 337, 384, 142) << QRect(207, 313, 386, 175) << QPoint(207, 336) << std::optional<QPoint>();
        QTest::newRow("two pixels off") << QRect(210, 337, 384, 142) << QRect(209, 313, 386, 175) << QPoint(210, 337)
                                        << std::optional(QPoint(208, 337));
    }

    void positionAfterMove()
    {
        QFETCH(QRect, window);
        QFETCH(QRect, frame);
        QFETCH(QPoint, sent);
        QFETCH(std::optional<QPoint>, moveTo);

        QCOMPARE(FrameCorrection::positionAfterMove(QPointF(400, 400), {window, frame}, sent), moveTo);
    }
};

QTEST_APPLESS_MAIN(TestFrameCorrection)
#include "tst_framecorrection.moc"
