// SPDX-License-Identifier: MIT
#include "readabletext.h"

#include "contrast.h"
#include "textattributes.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

namespace {

// Looks at every widget as it is polished, once, before it is first shown:
// by then the layout has given it its colours.
class NewWidgets : public QObject
{
protected:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish && watched->isWidgetType())
            watchIfOwnBackground(static_cast<QWidget *>(watched));
        return false;
    }

private:
    static void watchIfOwnBackground(QWidget *widget)
    {
        if (widget->findChild<ReadableText *>(QString(), Qt::FindDirectChildrenOnly))
            return;
        const bool paintsBackground = widget->autoFillBackground() || qobject_cast<QLineEdit *>(widget);
        const QPalette palette = widget->palette();
        const QPalette::ColorRole foreground = widget->foregroundRole();
        if (paintsBackground && palette.isBrushSet(QPalette::Active, widget->backgroundRole())
            && !palette.isBrushSet(QPalette::Active, foreground))
            new ReadableText(widget, foreground);
    }
};

constexpr QPalette::ColorGroup Groups[] = {QPalette::Active, QPalette::Inactive, QPalette::Disabled};

} // namespace

void ReadableText::install()
{
    qApp->installEventFilter(new NewWidgets(qApp));
}

ReadableText::ReadableText(QWidget *widget, QPalette::ColorRole foreground)
    : QObject(widget),
      m_foreground(foreground)
{
    widget->installEventFilter(this);
    widget->window()->installEventFilter(this);
    keepReadable();
}

QWidget *ReadableText::widget() const
{
    return static_cast<QWidget *>(parent());
}

// A widget under a style sheet takes the application's palette for its
// class, as the system gives it; any other takes what its parent has.
QColor ReadableText::systemColour(QPalette::ColorGroup group) const
{
    const QWidget *shown = widget();
    QPalette natural = QApplication::palette(shown);
    const QWidget *parent = shown->parentWidget();
    if (parent && !shown->isWindow() && !shown->testAttribute(Qt::WA_StyleSheet)
        && !parent->testAttribute(Qt::WA_StyleSheet))
        natural = parent->palette().resolve(natural);
    return natural.color(group, m_foreground);
}

// The background changes with the widget's palette (a drawn box turns
// green). The system's colours change with the application's palette: Qt
// tells the windows, which hand the new palette down to their widgets, but a
// widget whose palette that leaves as it was (the colour that changed is one
// it has of its own) hears nothing of it. The widget is looked at again once
// its window has handed the palette down.
bool ReadableText::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::PaletteChange)
        keepReadable();
    else if (watched == widget()->window() && event->type() == QEvent::ApplicationPaletteChange)
        QTimer::singleShot(0, this, &ReadableText::keepReadable);
    return false;
}

void ReadableText::keepReadable()
{
    QWidget *shown = widget();
    QPalette palette = shown->palette();
    bool changed = false;
    for (QPalette::ColorGroup group : Groups) {
        const QColor system = systemColour(group);
        const QColor background = TextAttributes::background(shown, group);
        const QColor readable = Contrast::ratio(system, background) >= Contrast::ForText
            ? system
            : Contrast::blackOrWhiteAgainst({background});
        if (palette.color(group, m_foreground) != readable) {
            palette.setColor(group, m_foreground, readable);
            changed = true;
        }
    }
    if (changed)
        shown->setPalette(palette); // its own change comes back here, with nothing left to change
}
