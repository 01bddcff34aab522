// SPDX-License-Identifier: MIT
#ifndef ACCESSIBLELABEL_H
#define ACCESSIBLELABEL_H

#include "accessibletextline.h"

class QLabel;

// A label of plain text as screen readers read it: Qt's own, a static text
// named by its text, which Qt 6.4 gives no text interface. A screen reader
// then reads its name but not its text: Orca's flat review, its reading of
// what is under the mouse and its "read text attributes" have nothing to go
// on. Here the text can be read as one line (AccessibleTextLine).
//
// For what the program's labels are: plain text, no buddy, no picture, not
// selectable; any other label is left to Qt.
class AccessibleLabel : public AccessibleTextLine
{
public:
    explicit AccessibleLabel(QLabel *label);

    // The interface for `object`, asked for as its class `className`: a plain
    // label's own, or none, which leaves the object to Qt.
    static QAccessibleInterface *create(const QString &className, QObject *object);

    QString text(QAccessible::Text t) const override;
    using AccessibleTextLine::text;
    QAccessible::State state() const override;

protected:
    QString lineText() const override;
    Qt::Alignment alignment() const override;
    QRectF lineRect() const override;

private:
    QLabel *label() const;
};

#endif
