// SPDX-License-Identifier: MIT
// The window as it looks before the first draw: layout, colours, fonts, icon,
// focus, texts and identity.
#include "accessibility.h"
#include "drawannouncement.h"
#include "identity.h"
#include "numaleat.h"
#include "qtversion.h"
#include "startup.h"
#include "windowlayout.h"

#ifdef NUMALEAT_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace {

// WCAG 2's contrast ratio, from the colours' relative luminances.
double contrast(const QColor &a, const QColor &b)
{
    // Luminance weighs the three channels after undoing the sRGB curve, so each channel must come
    // in as a fraction from 0 to 1, as redF(), greenF() and blueF() give it. White comes to 1 and
    // black to 0.
    const auto luminance = [](const QColor &colour) {
        const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
    };
    // The 0.05 on both sides keeps black from making a zero divisor: black against white is 1.05 /
    // 0.05 = 21, the highest ratio there is.
    const double first = luminance(a) + 0.05;
    const double second = luminance(b) + 0.05;
    // Larger over smaller, so the order of the arguments doesn't matter and equal colours give 1.
    return std::max(first, second) / std::min(first, second);
}

// The colours of a text as painted in `area` of `shot`: its background, the
// colour most of the area has, and its ink, the colour that stands out most
// against that.
struct PaintedText
{
    QColor background;
    QColor ink;
    // The member's name hides the free function inside the struct, hence the leading colons;
    // without them the call would not compile.
    double contrast() const { return ::contrast(background, ink); }
};

// Works on exact pixel colours, with no tolerance. The area must hold at least one pixel, since
// the most frequent colour is read straight from the search's result, and it must lie inside the
// shot.
PaintedText paintedText(const QImage &shot, const QRect &area)
{
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[shot.pixel(x, y)];
    PaintedText text;
    text.background = QColor(std::max_element(counts.keyValueBegin(), counts.keyValueEnd(), [](auto a, auto b) {
                                 return a.second < b.second;
                             })->first);
    // Starting from the background makes the first ratio 1, so an area of one flat colour ends
    // with ink equal to background and a contrast of 1:1, which fails a check for readable text.
    text.ink = text.background;
    // How often a colour occurs plays no part here. The smoothed edges of a glyph are blends of
    // ink and background and so stand out less than the full ink, which wins even if few pixels
    // have it.
    for (auto it = counts.keyBegin(); it != counts.keyEnd(); ++it)
        if (::contrast(QColor(*it), text.background) > text.contrast())
            text.ink = QColor(*it);
    return text;
}

// The application's palette as it was, once the test that changed it ends.
class ApplicationPaletteKept
{
public:
    // Runs on an early return too, which is how a failed QVERIFY or QCOMPARE leaves a test, so one
    // failing row can't pass its palette on to the next.
    ~ApplicationPaletteKept() { QApplication::setPalette(m_palette); }

private:
    // Read when the object is constructed, so a test must declare it before its first setPalette
    // call. Declared ahead of the test's window as well, it is destroyed after the test has let go
    // of that window.
    QPalette m_palette = QApplication::palette();
};

// Builds a whole palette from five colours; the light and dark shades come from the button colour.
// With a black button both shades stay black, as lighter() scales a brightness of zero.
QPalette darkPalette(QColor window, QColor base, QColor button, QColor text, QColor highlight)
{
    // The constructor goes by position: window text, button, light, dark, mid, text, bright text,
    // base, window. The arguments are all colours, so two swapped ones would still compile.
    QPalette palette(text, button, button.lighter(), button.darker(), button, text, text, base, window);
    palette.setColor(QPalette::Highlight, highlight);
    palette.setColor(QPalette::HighlightedText, base);
    return palette;
}

} // namespace

class TestLayout : public QObject
{
    Q_OBJECT

    std::shared_ptr<NumAleat> window;

    template<typename T = QWidget>
    T *control(const QString &name) const
    {
        // Looks the control up by object name and by type, so a name borne by a control of another
        // class counts as not found.
        T *found = window->findChild<T *>(name);
        // A missing control ends the whole run here, which is why callers use the result without
        // testing it for null.
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }

    // Where the screen shows `rect`, in the window's coordinates, at the scale
    // factor of the test: the offscreen platform puts the window at its place
    // in Qt's coordinates times the factor, rounded, and Qt paints the window's
    // contents at that factor.
    QRect onScreen(const QRect &rect) const
    {
        const qreal factor = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble();
        const QPoint origin = (QPointF(window->mapToGlobal(QPoint(0, 0))) * factor).toPoint();
        return QRectF(QPointF(rect.topLeft()) * factor, QSizeF(rect.size()) * factor).toRect().translated(origin);
    }

    static QStringList boxNames()
    {
        QStringList names;
        for (int i = 0; i < 6; ++i)
            names.append(boxName(i));
        return names;
    }

private slots:
    void initTestCase()
    {
        Startup::prepareApplication();
        Accessibility::install();
        window = NumAleat::make();
        Accessibility::announceDraws(*window);
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }

    void cleanupTestCase() { window.reset(); }

    void windowSettings()
    {
        QCOMPARE(window->windowTitle(), QStringLiteral("6 Numéros sur 49"));
        // 15 twips make a pixel at 96 dpi: 5760 / 15 = 384 and 2130 / 15 = 142.
        QCOMPARE(window->size(), QSize(384, 142)); // 5760 x 2130 twips
        // An equal minimum and maximum leave the user no way to resize the window, so the fixed
        // positions below hold.
        QCOMPARE(window->minimumSize(), window->maximumSize());
        QCOMPARE(window->palette().color(QPalette::Window), QColor(192, 0, 0));
        QVERIFY(window->autoFillBackground());
    }

    void controls_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("textColour");
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("face");
        QTest::addColumn<qreal>("points");
        QTest::addColumn<int>("weight");

        const QColor system = QApplication::palette().color(QPalette::WindowText);
        const QColor toolkit; // the toolkit's default, left alone
        const auto text = [](QTestData &row) -> QTestData & {
            return row << QStringLiteral("MS Sans Serif") << QStringLiteral("Nimbus Sans") << 8.25 << 700;
        };
        text(QTest::newRow("Label2") << "Label2"
                                     << "QLabel" << QRect(48, 8, 289, 17) << "Statistiques hebdos sur www.fdj.fr"
                                     << QColor(192, 192, 255) << system);
        for (int i = 0; i < 6; ++i)
            QTest::addRow("Text1(%d)", i) << boxName(i) << "QLineEdit" << QRect(8 + 64 * i, 32, 49, 49) << QString()
                                          << QColor(255, 255, 0) << toolkit << "Bookman Old Style"
                                          << "URW Bookman" << 24.0 << 600;
        text(QTest::newRow("Label1") << "Label1"
                                     << "QLabel" << QRect(88, 88, 217, 17) << "Que la chance soit au rendez-vous"
                                     << QColor(0, 255, 255) << QColor(0, 0, 0));
        text(QTest::newRow("Command1") << TirageName << "QPushButton" << QRect(136, 112, 49, 25) << "Tirage" << toolkit
                                       << toolkit);
        text(QTest::newRow("Command2") << "Command2"
                                       << "QPushButton" << QRect(200, 112, 49, 25) << "Quitter" << toolkit << toolkit);
    }

    // Checks what all the controls share, then what holds for labels, boxes or buttons, chosen by
    // casting the widget to each type in turn.
    void controls()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        QFETCH(QColor, background);
        QFETCH(QColor, textColour);
        QFETCH(QString, family);
        QFETCH(QString, face);
        QFETCH(qreal, points);
        QFETCH(int, weight);

        QWidget *widget = control(name);
        // Compares the exact class name, so a subclass with its own Q_OBJECT would fail even
        // though the casts below accept it.
        QCOMPARE(widget->metaObject()->className(), kind);
        QCOMPARE(widget->geometry(), geometry);
        // Read as a property because QWidget has no text() while QLabel, QLineEdit and QPushButton
        // each have a text property.
        QCOMPARE(widget->property("text").toString(), text);
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            QCOMPARE(label->textFormat(), Qt::PlainText); // the address is no link
            QCOMPARE(label->focusPolicy(), Qt::NoFocus);
            // A child widget paints its Window colour only with this flag set; without it the dark
            // red of the parent would show through and the palette check alone would not notice.
            QVERIFY(label->autoFillBackground());
            QCOMPARE(label->palette().color(QPalette::Window), background);
            QCOMPARE(label->palette().color(QPalette::WindowText), textColour);
        }
        // A line edit fills itself with the Base role, not with Window as a label does.
        if (qobject_cast<QLineEdit *>(widget))
            QCOMPARE(widget->palette().color(QPalette::Base), background);
        // A default or auto-default button can be pressed by Enter from another control in a
        // dialog, and an ampersand in the caption would give it an Alt shortcut. Neither is wanted
        // here.
        if (auto *button = qobject_cast<QPushButton *>(widget)) {
            QVERIFY(!button->isDefault());
            QVERIFY(!button->autoDefault());
            QVERIFY(!button->text().contains(u'&'));
        }
        // These checks are about the font asked for, whether or not the system has it.
        const QFont font = widget->font();
        QCOMPARE(font.family(), family);
        QCOMPARE(font.pointSizeF(), points);
        QCOMPARE(font.weight(), weight);
        QVERIFY(!font.italic() && !font.underline() && !font.strikeOut());
        // QFontInfo tells which face was really matched: MS Sans Serif is asked for and Nimbus
        // Sans is drawn. Comparing only the start lets a family name with a suffix pass.
        QVERIFY2(QFontInfo(font).family().startsWith(face), qPrintable(QFontInfo(font).family()));
    }

    // Each row of controls stands 7 pixels below the row above; no two overlap.
    void noControlsOverlap()
    {
        // Direct children only, so helper widgets inside a control don't count. The ten are six
        // boxes, two labels and two buttons.
        const QList<QWidget *> widgets = window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        QCOMPARE(widgets.size(), 10);
        for (QWidget *a : widgets) {
            QVERIFY(window->rect().contains(a->geometry()));
            for (QWidget *b : widgets)
                QVERIFY(a == b || !a->geometry().intersects(b->geometry()));
        }
    }

    // The widest two digits fit inside a box with its frame and the line edit's
    // own 2-pixel margin on each side.
    void twoDigitsFitInABox()
    {
        auto *box = control<QLineEdit>(boxName(0));
        const int frame = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box);
        const QFontMetrics metrics(box->font());
        for (int n = 1; n <= 49; ++n) {
            const QString digits = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
            QVERIFY2(metrics.horizontalAdvance(digits) + 2 * frame + 4 <= box->width(), qPrintable(digits));
        }
        QVERIFY(metrics.height() + 2 * frame <= box->height());
    }

    void focusStartsOnTheFirstBoxAndTabSkipsTheLabels()
    {
        QCOMPARE(QApplication::focusWidget(), control(boxName(0)));
        const QStringList expected = boxNames().mid(1) + QStringList{"Command1", "Command2", "Text1_0"};
        for (const QString &name : expected) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), name);
        }
    }

    void enterAndEscapePressNoButton_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
        QTest::newRow("Escape") << int(Qt::Key_Escape);
    }

    void enterAndEscapePressNoButton()
    {
        QFETCH(int, key);
        QSignalSpy draw(control<QPushButton>(TirageName), &QPushButton::clicked);
        QSignalSpy quit(control<QPushButton>(QuitterName), &QPushButton::clicked);
        for (const QString &name : boxNames()) {
            control(name)->setFocus();
            QTest::keyClick(control(name), Qt::Key(key));
        }
        QCOMPARE(draw.count(), 0);
        QCOMPARE(quit.count(), 0);
        QVERIFY(window->isVisible());
    }

    // Rendered offscreen: dark red around yellow boxes, cyan and lilac labels.
    void looksAsLaidOut()
    {
        // grab() paints the window and its children into an image, so other windows on the screen
        // can't cover the sampled points.
        const QImage shot = window->grab().toImage();
        QCOMPARE(shot.pixelColor(2, 2), QColor(192, 0, 0));
        QCOMPARE(shot.pixelColor(380, 138), QColor(192, 0, 0));
        // Six pixels in from the corner is past the box's frame and the 2-pixel focus ring, and
        // still clear of the centred digits.
        for (int i = 0; i < 6; ++i)
            QCOMPARE(shot.pixelColor(8 + 64 * i + 6, 32 + 6), QColor(255, 255, 0));
        QCOMPARE(shot.pixelColor(48 + 2, 8 + 2), QColor(192, 192, 255));
        QCOMPARE(shot.pixelColor(88 + 2, 88 + 2), QColor(0, 255, 255));
    }

    // The numbers and the labels can be read under any theme: measured on the
    // window as it is painted, before and after a draw, each text stands at
    // 4.5:1 or more against its background. The layout's own colours stay as
    // they are, and under the style's own light palette so does the text.
    void textIsReadableUnderEveryTheme_data()
    {
        QTest::addColumn<QPalette>("palette");
        QTest::addColumn<bool>("changedWhileShown");
        QTest::addColumn<bool>("light");
        const QPalette highContrast = darkPalette(Qt::black, Qt::black, Qt::black, Qt::white, QColor(255, 255, 0));
        // KDE's Breeze Dark, as a Plasma session hands it to Qt.
        const QPalette breezeDark = darkPalette(QColor(42, 46, 50), QColor(27, 30, 32), QColor(49, 54, 59),
                                                QColor(252, 252, 252), QColor(61, 174, 233));
        QTest::newRow("the style's own") << QApplication::style()->standardPalette() << false << true;
        QTest::newRow("dark, high contrast") << highContrast << false << false;
        QTest::newRow("dark, high contrast, set while shown") << highContrast << true << false;
        QTest::newRow("Breeze Dark") << breezeDark << false << false;
    }

    void textIsReadableUnderEveryTheme()
    {
        QFETCH(QPalette, palette);
        QFETCH(bool, changedWhileShown);
        QFETCH(bool, light);
        const ApplicationPaletteKept kept;
        if (!changedWhileShown)
            QApplication::setPalette(palette);
        const std::shared_ptr<NumAleat> themed = NumAleat::make();
        themed->show();
        QVERIFY(QTest::qWaitForWindowExposed(themed.get()));
        if (changedWhileShown)
            QApplication::setPalette(palette);
        const auto box = [&](int i) { return themed->findChild<QLineEdit *>(boxName(i)); };
        for (int i = 0; i < 6; ++i)
            box(i)->setText(QStringLiteral("48"));

        for (const QColor boxColour : {QColor(255, 255, 0), QColor(0, 255, 0)}) {
            QImage shot;
            QTRY_VERIFY((shot = themed->grab().toImage(),
                         paintedText(shot, box(5)->geometry().adjusted(4, 4, -4, -4)).background == boxColour));
            QCOMPARE(shot.pixelColor(2, 2), QColor(192, 0, 0));
            for (int i = 0; i < 6; ++i) {
                const PaintedText number = paintedText(shot, box(i)->geometry().adjusted(4, 4, -4, -4));
                QCOMPARE(number.background, boxColour);
                QVERIFY2(number.contrast() >= 4.5,
                         qPrintable(QStringLiteral("box %1: %2 on %3, %4:1")
                                        .arg(i)
                                        .arg(number.ink.name(), number.background.name())
                                        .arg(number.contrast(), 0, 'f', 2)));
                if (light)
                    QCOMPARE(number.ink, palette.color(QPalette::Text));
            }
            for (const auto &[name, background] :
                 {std::pair("Label2", QColor(192, 192, 255)), std::pair("Label1", QColor(0, 255, 255))}) {
                const QWidget *label = themed->findChild<QLabel *>(QLatin1String(name));
                const PaintedText text = paintedText(shot, label->geometry());
                QCOMPARE(text.background, background);
                QVERIFY2(text.contrast() >= 4.5,
                         qPrintable(QStringLiteral("%1: %2 on %3, %4:1")
                                        .arg(QLatin1String(name), text.ink.name(), text.background.name())
                                        .arg(text.contrast(), 0, 'f', 2)));
            }
            if (light) {
                QCOMPARE(paintedText(shot, themed->findChild<QLabel *>(Label2Name)->geometry()).ink,
                         palette.color(QPalette::WindowText));
                QVERIFY(!box(0)->palette().isBrushSet(QPalette::Active, QPalette::Text));
            }
            themed->findChild<QPushButton *>(TirageName)->click();
        }
    }

    // A theme that changes no colour but that of text, while the window is
    // shown, is followed: the boxes take the system's new colour where it
    // can be read.
    void textFollowsTheSystemsTextColour()
    {
        const ApplicationPaletteKept kept;
        QPalette dark = darkPalette(Qt::black, Qt::black, Qt::black, Qt::white, QColor(255, 255, 0));
        QApplication::setPalette(dark);
        const std::shared_ptr<NumAleat> themed = NumAleat::make();
        themed->show();
        QVERIFY(QTest::qWaitForWindowExposed(themed.get()));
        auto *box = themed->findChild<QLineEdit *>(boxName(0));
        box->setText(QStringLiteral("48"));
        const QRect inside = box->geometry().adjusted(4, 4, -4, -4);
        QTRY_COMPARE(paintedText(themed->grab().toImage(), inside).ink, QColor(Qt::black));

        const QColor navy(0, 0, 128);
        dark.setColor(QPalette::Text, navy);
        QApplication::setPalette(dark);
        QTRY_COMPARE(paintedText(themed->grab().toImage(), inside).ink, navy);
    }

    // The keyboard focus shows on each control as a ring along the inside of
    // its edge, of one colour that stands at 3:1 or more against the window
    // around the control and against the control's face next to it; the
    // window around it keeps its colour, and the ring goes with the focus.
    void focusRingStandsOut_data()
    {
        QTest::addColumn<QPalette>("palette");
        QTest::addColumn<QString>("name");
        const QPalette highContrast = darkPalette(Qt::black, Qt::black, Qt::black, Qt::white, QColor(255, 255, 0));
        // Two palettes by eight focusable controls give sixteen rows, each with a window of its
        // own.
        for (const auto &[theme, palette] : {std::pair("the style's own", QApplication::style()->standardPalette()),
                                             std::pair("dark, high contrast", highContrast)})
            for (const QString &name : boxNames() + QStringList{"Command1", "Command2"})
                QTest::addRow("%s, %s", qPrintable(name), theme) << palette << name;
    }

    void focusRingStandsOut()
    {
        QFETCH(QPalette, palette);
        QFETCH(QString, name);
        const ApplicationPaletteKept kept;
        QApplication::setPalette(palette);
        const std::shared_ptr<NumAleat> shown = NumAleat::make();
        shown->show();
        shown->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(shown.get()));
        QWidget *focused = shown->findChild<QWidget *>(name);
        // Moved by the keyboard, as a user without a mouse does.
        for (int tabs = 0; QApplication::focusWidget() != focused && tabs < 8; ++tabs)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), focused);
        const QRect edge = focused->geometry();
        const QRect inside = edge.adjusted(2, 2, -2, -2);
        QImage shot;
        QTRY_VERIFY(
            (shot = shown->grab().toImage(), shot.pixelColor(edge.topLeft()) == shot.pixelColor(edge.bottomRight())));

        const QColor ring = shot.pixelColor(edge.topLeft());
        double leastAround = 21;
        QHash<QRgb, int> face; // next to the ring, where a field's caret crosses it too

        for (int y = edge.top() - 1; y <= edge.bottom() + 1; ++y)
            for (int x = edge.left() - 1; x <= edge.right() + 1; ++x) {
                const QPoint at(x, y);
                const QColor colour = shot.pixelColor(at);
                if (!edge.contains(at)) {
                    QCOMPARE(colour, QColor(192, 0, 0));
                    leastAround = std::min(leastAround, contrast(ring, colour));
                } else if (!inside.contains(at)) {
                    QCOMPARE(colour, ring);
                } else if (!inside.adjusted(1, 1, -1, -1).contains(at)) {
                    ++face[colour.rgb()];
                }
            }
        double leastFace = 21;
        for (auto it = face.keyValueBegin(); it != face.keyValueEnd(); ++it)
            if (it->second >= 4)
                leastFace = std::min(leastFace, contrast(ring, QColor(it->first)));
        qInfo("ring %s: %.2f:1 against the window, at least %.2f:1 against the face", qPrintable(ring.name()),
              leastAround, leastFace);
        QVERIFY(leastAround >= 3.0);
        QVERIFY(leastFace >= 3.0);

        QTest::keyClick(focused, Qt::Key_Tab);
        QTRY_VERIFY(shown->grab().toImage().pixelColor(edge.left() + 1, edge.center().y()) != ring);
    }

    // The icon is made from pixels in the program: reading it loaded no
    // image-format plugin, which an icon file would have needed.
    void iconNeedsNoImagePlugin()
    {
        QFile maps(QStringLiteral("/proc/self/maps"));
        if (!maps.open(QIODevice::ReadOnly))
            QSKIP("no /proc/self/maps to tell the libraries loaded");
        QVERIFY(!window->windowIcon().isNull());
        QVERIFY2(!maps.readAll().contains("/imageformats/"), "an image-format plugin was loaded");
    }

    void layoutFacesFromTheStandInFolder_data()
    {
        QTest::addColumn<QString>("face");
        QTest::newRow("number font") << QStringLiteral("Bookman Old Style");
        QTest::newRow("text font") << QStringLiteral("MS Sans Serif");
    }

    // fontconfig gives the layout's face names to the stand-ins of the
    // program's own folder, which it keeps in its cache: no face file is
    // scanned anew at each start.
    void layoutFacesFromTheStandInFolder()
    {
#ifdef NUMALEAT_FONTCONFIG
        QFETCH(QString, face);
        FcPattern *pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(face.toUtf8().constData()));
        FcObjectSet *file = FcObjectSetBuild(FC_FILE, nullptr);
        FcFontSet *faces = FcFontList(nullptr, pattern, file);
        QStringList folders;
        for (int i = 0; faces && i < faces->nfont; ++i) {
            FcChar8 *path = nullptr;
            if (FcPatternGetString(faces->fonts[i], FC_FILE, 0, &path) == FcResultMatch)
                folders.append(QFileInfo(QFile::decodeName(reinterpret_cast<const char *>(path))).absolutePath());
        }
        if (faces)
            FcFontSetDestroy(faces);
        FcObjectSetDestroy(file);
        FcPatternDestroy(pattern);
        const QString standIns =
            QDir(QCoreApplication::applicationDirPath() + u'/' + QLatin1String(NUMALEAT_STANDIN_FACES)).absolutePath();
        QCOMPARE(folders, QStringList{standIns});
#else
        QSKIP("fontconfig does not serve the faces here");
#endif
    }

    void icon_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("middleRow"); // k black, y yellow, r red
        QTest::addColumn<int>("topRowOpaque");
        // One letter for each pixel of a middle row. The top row's count follows from the disc: at
        // radius 16 its pixel centres lie 15.5 above the middle, leaving room for offsets up to
        // about 3.97, so 0.5 to 3.5 on both sides make 8.
        QTest::newRow("32 x 32") << 32 << "kyykrrrkyyykrrrrrrrrkyyykrrrkyyk" << 8;
        QTest::newRow("16 x 16") << 16 << "kykrykrrrrkyrkyk" << 6;
    }

    void icon()
    {
        QFETCH(int, size);
        QFETCH(QString, middleRow);
        QFETCH(int, topRowOpaque);
        QVERIFY(window->windowIcon().availableSizes().contains(QSize(size, size)));
        const QImage image =
            window->windowIcon().pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(image.size(), QSize(size, size));

        const QHash<QRgb, QChar> names{{qRgb(0, 0, 0), u'k'}, {qRgb(255, 255, 0), u'y'}, {qRgb(255, 0, 0), u'r'}};
        const auto pixelName = [&](int x, int y) {
            const QRgb pixel = image.pixel(x, y);
            return qAlpha(pixel) == 0 ? QChar(u' ') : names.value(pixel, u'?');
        };
        const qreal radius = size / 2.0;
        int topOpaque = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const QChar name = pixelName(x, y);
                QVERIFY2(name != u'?', "only black, yellow, red and transparent pixels");
                const bool insideDisc = std::hypot(x + 0.5 - radius, y + 0.5 - radius) <= radius;
                QCOMPARE(name != u' ', insideDisc);
                // symmetric about both centre lines and both diagonals
                QCOMPARE(pixelName(size - 1 - x, y), name);
                QCOMPARE(pixelName(x, size - 1 - y), name);
                QCOMPARE(pixelName(y, x), name);
                QCOMPARE(pixelName(size - 1 - y, size - 1 - x), name);
                if (y == 0 && name != u' ')
                    ++topOpaque;
            }
        QCOMPARE(topOpaque, topRowOpaque);
        for (int y : {size / 2 - 1, size / 2}) {
            QString row;
            for (int x = 0; x < size; ++x)
                row += pixelName(x, y);
            QCOMPARE(row, middleRow);
        }
    }

    // What a screen reader says of each control.
    void accessibleNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("spoken");
        for (int i = 0; i < 6; ++i)
            QTest::addRow("Text1(%d)", i) << boxName(i) << QStringLiteral("Numéro %1").arg(i + 1);
        QTest::newRow("Command1") << TirageName << "Tirage";
        QTest::newRow("Command2") << "Command2"
                                  << "Quitter";
        QTest::newRow("Label1") << "Label1"
                                << "Que la chance soit au rendez-vous";
    }

    void accessibleNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, spoken);
        // Qt keeps and owns the interface, so it is not deleted here.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control(name));
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), spoken);
        // The name must stay the box's number while the value follows what is typed. The box is
        // emptied afterwards because the window is shared.
        if (auto *box = qobject_cast<QLineEdit *>(control(name))) {
            box->setText(QStringLiteral("07"));
            QCOMPARE(accessible->text(QAccessible::Value), QStringLiteral("07"));
            box->clear();
        }
    }

    // What a screen reader reads of each text through its text interface:
    // the text whole, one run of attributes over it, from any place in it,
    // the caret's included (-2): the face shown, its size and weight, the
    // colours it is painted in and on, its alignment.
    void textAttributes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("attributes");
        const QString box = QStringLiteral("font-family:URW Bookman;font-size:24pt;font-weight:600;font-style:normal;"
                                           "color:rgb(0,0,0);background-color:rgb(255,255,0);text-align:center;");
        const QString label = QStringLiteral("font-family:Nimbus Sans;font-size:8.25pt;font-weight:700;"
                                             "font-style:normal;color:rgb(0,0,0);background-color:%1;"
                                             "text-align:center;");
        QTest::newRow("Text1(0), empty") << "Text1_0" << QString() << box;
        QTest::newRow("Text1(5), typed") << "Text1_5"
                                         << "49" << box;
        QTest::newRow("Label2") << "Label2"
                                << "Statistiques hebdos sur www.fdj.fr" << label.arg("rgb(192,192,255)");
        QTest::newRow("Label1") << "Label1"
                                << "Que la chance soit au rendez-vous" << label.arg("rgb(0,255,255)");
    }

    void textAttributes()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, attributes);
        QWidget *widget = control(name);
        auto *box = qobject_cast<QLineEdit *>(widget);
        if (box)
            box->setText(text);
        QAccessibleTextInterface *readable = QAccessible::queryAccessibleInterface(widget)->textInterface();
        QVERIFY(readable);
        QCOMPARE(readable->characterCount(), text.size());
        QCOMPARE(readable->text(0, readable->characterCount()), text);
        for (int offset : {0, int(text.size()) / 2, int(text.size()), -2}) {
            int start = -1;
            int end = -1;
            QCOMPARE(readable->attributes(offset, &start, &end), attributes);
            QCOMPARE(std::pair(start, end), std::pair(0, int(text.size())));
        }
        // Nothing starts at the end of the text (-1 names it): no character,
        // no word, no sentence, told at once.
        for (int place : {-1, int(text.size())}) {
            for (auto boundary :
                 {QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::SentenceBoundary}) {
                int start = 0;
                int end = 0;
                QCOMPARE(readable->textAtOffset(place, boundary, &start, &end), QString());
                QCOMPARE(std::pair(start, end), std::pair(-1, -1));
            }
        }
        // Each character stands where it is painted, left to right.
        widget->repaint();
        const QRect whole = QAccessible::queryAccessibleInterface(widget)->rect();
        QRect previous;
        for (int offset = 0; offset < text.size(); ++offset) {
            const QRect character = readable->characterRect(offset);
            QVERIFY(whole.contains(character));
            QVERIFY(character.left() >= previous.right());
            QCOMPARE(readable->offsetAtPoint(character.center()), offset);
            previous = character;
        }
        if (box)
            box->clear();
    }

    // A screen reader meets a window with a title bar to read, not a filler,
    // where the screen shows it.
    void accessibleWindow()
    {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(window.get());
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::Window);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("6 Numéros sur 49"));
        QCOMPARE(accessible->childCount(), 10);
        QCOMPARE(accessible->rect(), onScreen(window->rect()));
    }

    // A screen reader is told each control where the screen shows it, in the
    // screen's own pixels, at the scale factor that the test runs at (CTest
    // runs this at 1, 1.5 and 2), and finds it there.
    void accessiblePositions_data()
    {
        controls_data(); // every control, where the form puts it
    }

    void accessiblePositions()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control(name));
        QCOMPARE(accessible->rect(), onScreen(geometry));
        QAccessibleInterface *windowAccessible = QAccessible::queryAccessibleInterface(window.get());
        QCOMPARE(windowAccessible->childAt(accessible->rect().center().x(), accessible->rect().center().y()),
                 accessible);
    }

    // The draw button, pressed as a screen reader presses it.
    void drawButtonIsPressedByItsAction()
    {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control(TirageName));
        QCOMPARE(accessible->role(), QAccessible::Button);
        QVERIFY(accessible->actionInterface());
        QCOMPARE(accessible->actionInterface()->actionNames().first(), QAccessibleActionInterface::pressAction());
        QSignalSpy clicked(control<QPushButton>(TirageName), &QPushButton::clicked);
        accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(clicked.wait());
        for (QLineEdit *box : window->findChildren<QLineEdit *>())
            box->clear();
    }

    // Every object of the window's tree, the draw's announcement included
    // where it is one (before Qt 6.8), is among the children of the object it
    // names as its parent, at the index it is found at.
    void everyObjectIsAmongItsParentsChildren()
    {
        const std::shared_ptr<NumAleat> drawn = NumAleat::make();
        Accessibility::announceDraws(*drawn);
        drawn->show();
        drawn->findChild<QPushButton *>(TirageName)->click();
        QAccessibleInterface *root = QAccessible::queryAccessibleInterface(drawn.get());
#if ACCESSIBILITY_BEFORE_QT_6_8
        const int objectsOfTheTree = 11;
        QTRY_COMPARE(root->childCount(), objectsOfTheTree);
        QCOMPARE(root->child(10)->role(), QAccessible::Notification);
#else
        const int objectsOfTheTree = 10;
        QTest::qWait(DrawAnnouncement::MergeTime * 2);
        QCOMPARE(root->childCount(), objectsOfTheTree);
#endif
        QList<QAccessibleInterface *> parents{root};
        int objects = 0;
        while (!parents.isEmpty()) {
            QAccessibleInterface *parent = parents.takeFirst();
            for (int i = 0; i < parent->childCount(); ++i) {
                QAccessibleInterface *child = parent->child(i);
                QVERIFY(child);
                QCOMPARE(child->parent(), parent);
                QCOMPARE(parent->indexOfChild(child), i);
                parents.append(child);
                ++objects;
            }
        }
        QCOMPARE(objects, objectsOfTheTree);
    }

    void identityAndLanguage()
    {
        QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("1.00.0019"));
        QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("6 Numéros sur 49"));
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("org.example.NumAleat"));
        QCOMPARE(QLocale().name(), QStringLiteral("fr_FR"));
        // The build reads the caption and the address from the form for the
        // Windows version block, the desktop entry and the metainfo.
        QCOMPARE(QString::fromUtf8(Identity::Title), window->windowTitle());
        QCOMPARE(QStringLiteral("Statistiques hebdos sur ") + QString::fromUtf8(Identity::WebAddress),
                 control<QLabel>(Label2Name)->text());
        // What Qt itself shows is French too: a box's context menu.
        std::unique_ptr<QMenu> menu(control<QLineEdit>(boxName(0))->createStandardContextMenu());
        QStringList entries;
        for (const QAction *action : menu->actions())
            entries.append(action->text().remove(u'&').section(u'\t', 0, 0));
        QVERIFY2(entries.contains(QStringLiteral("Copier")), qPrintable(entries.join(", ")));
        QVERIFY2(entries.contains(QStringLiteral("Coller")), qPrintable(entries.join(", ")));
    }
};

// Creates the QApplication before any slot runs, so initTestCase prepares one that already exists.
QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
