// SPDX-License-Identifier: MIT
#include "textattributes.h"

#include <QFont>
#include <QFontInfo>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>

namespace {

// Describes a widget's text as name:value pairs, from its font, its palette and the alignment it
// is given. of() settles the colour group once, so that text and background colours belong to the
// same state of the widget. background() also serves callers that need the colour behind a
// control, in a group of their choice.
QString rgb(const QColor &colour)
{
    return QStringLiteral("rgb(%1,%2,%3)").arg(colour.red()).arg(colour.green()).arg(colour.blue());
}

QString horizontalAlignment(Qt::Alignment alignment)
{
    // The first flag that matches wins; an alignment with none of the three, such as a purely
    // vertical one, counts as left.
    if (alignment & Qt::AlignHCenter)
        return QStringLiteral("center");
    if (alignment & Qt::AlignRight)
        return QStringLiteral("right");
    if (alignment & Qt::AlignJustify)
        return QStringLiteral("justify");
    return QStringLiteral("left");
}

QString fontStyle(QFont::Style style)
{
    switch (style) {
    case QFont::StyleItalic:
        return QStringLiteral("italic");
    case QFont::StyleOblique:
        return QStringLiteral("oblique");
    case QFont::StyleNormal:
        break;
    }
    return QStringLiteral("normal");
}

// The colour group that `widget` is painted with now.
QPalette::ColorGroup colourGroup(const QWidget *widget)
{
    // Disabled comes first, since a disabled widget keeps its disabled colours in an active window
    // too.
    if (!widget->isEnabled())
        return QPalette::Disabled;
    return widget->isActiveWindow() ? QPalette::Active : QPalette::Inactive;
}

// The family of the face shown, without the foundry that Qt's font database
// adds in brackets where several foundries make a family of that name.
QString family(const QFont &font)
{
    const QString family = QFontInfo(font).family();
    const qsizetype foundry = family.lastIndexOf(QStringLiteral(" ["));
    // "Name [Maker]" becomes "Name"; without a bracket lastIndexOf() gives -1 and the family stays
    // whole.
    return foundry > 0 && family.endsWith(u']') ? family.left(foundry) : family;
}

} // namespace

QColor TextAttributes::background(const QWidget *widget, QPalette::ColorGroup group)
{
    const QWidget *behind = widget;
    // Climbs past widgets that let their parent show through. A line edit ends the climb even
    // without autoFillBackground(), as it paints its own base; a window or a widget without a
    // parent ends it too, so behind is never null.
    while (!behind->autoFillBackground() && !qobject_cast<const QLineEdit *>(behind) && !behind->isWindow()
           && behind->parentWidget())
        behind = behind->parentWidget();
    return behind->palette().color(group, behind->backgroundRole());
}

// Qt's bridge cuts the attributes at ';' and ':', which no face name holds.
QString TextAttributes::of(const QWidget *widget, Qt::Alignment alignment)
{
    const QFont font = widget->font();
    const QPalette::ColorGroup group = colourGroup(widget);
    const QStringList attributes{
        QStringLiteral("font-family:%1").arg(family(font)),
        QStringLiteral("font-size:%1pt").arg(font.pointSizeF()),
        QStringLiteral("font-weight:%1").arg(font.weight()),
        QStringLiteral("font-style:%1").arg(fontStyle(font.style())),
        QStringLiteral("color:%1").arg(rgb(widget->palette().color(group, widget->foregroundRole()))),
        QStringLiteral("background-color:%1").arg(rgb(background(widget, group))),
        QStringLiteral("text-align:%1").arg(horizontalAlignment(alignment)),
    };
    // join() puts semicolons between the pairs alone; the last one is added so that every pair
    // ends with one.
    return attributes.join(u';') + u';';
}
