// SPDX-License-Identifier: MIT
#ifndef READABLETEXT_H
#define READABLETEXT_H

#include <QObject>
#include <QPalette>

class QWidget;

// Text that stays readable under any theme. The layout gives some widgets a
// background of their own and leaves the colour of their text to the
// system: the number boxes, yellow then green, and the lavender label. A
// dark theme's text colour is light, and light text cannot be read on
// those: white on the drawn boxes' green stands at 1.37:1. Where the
// system's colour stands at less than 4.5:1 against the widget's own
// background, the text takes black or white, whichever stands out more;
// elsewhere it keeps the system's colour, and a colour that the layout gives
// is never changed. Under a light theme nothing changes.
//
// Watches every widget that, as it is first shown, has a background of its
// own and its text colour left to the system; follows its background, the
// system's palette and its colour groups.
class ReadableText : public QObject
{
    Q_OBJECT

public:
    // Finds, from now on, the widgets to watch as they are shown.
    static void install();

    // Has `widget`, whose text colour `foreground` is left to the system,
    // keep it readable against its own background.
    ReadableText(QWidget *widget, QPalette::ColorRole foreground);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void keepReadable();

private:
    QWidget *widget() const;
    // What `widget` would show for its foreground in `group` if it had no
    // colour of its own for it: the system's colour, as Qt hands it down.
    QColor systemColour(QPalette::ColorGroup group) const;

    const QPalette::ColorRole m_foreground;
};

#endif
