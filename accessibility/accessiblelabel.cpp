// SPDX-License-Identifier: MIT
#include "accessiblelabel.h"

#include <QFontMetrics>
#include <QLabel>
#include <QStyle>

// Lets a label's text be read through AccessibleTextLine, which calls back here for the text, its
// alignment and the rectangle it fills. All three are read from the QLabel at each call, so a
// changed label needs nothing refreshed. The factory settles beforehand which labels qualify.
AccessibleLabel::AccessibleLabel(QLabel *label)
    : AccessibleTextLine(label, QAccessible::StaticText)
{
}

QAccessibleInterface *AccessibleLabel::create(const QString &className, QObject *object)
{
    if (className != u"QLabel")
        return nullptr;
    auto *label = qobject_cast<QLabel *>(object);
    // A QLabel's format is Qt::AutoText unless set, so a label must be set to Qt::PlainText to
    // pass, even if its text has no markup.
    const bool plain = label && label->textFormat() == Qt::PlainText && !label->buddy() && label->pixmap().isNull()
        && label->picture().isNull() && !label->movie()
        && !(label->textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard));
    return plain ? new AccessibleLabel(label) : nullptr;
}

QLabel *AccessibleLabel::label() const
{
    return static_cast<QLabel *>(widget());
}

QString AccessibleLabel::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
        return label()->text();
    return AccessibleTextLine::text(t);
}

QAccessible::State AccessibleLabel::state() const
{
    QAccessible::State state = AccessibleTextLine::state();
    state.readOnly = true;
    return state;
}

QString AccessibleLabel::lineText() const
{
    return label()->text();
}

Qt::Alignment AccessibleLabel::alignment() const
{
    return label()->alignment();
}

// Where QLabel draws its one line: aligned in its contents.
QRectF AccessibleLabel::lineRect() const
{
    const QLabel *shown = label();
    const QRect contents =
        shown->contentsRect().adjusted(shown->margin(), shown->margin(), -shown->margin(), -shown->margin());
    // In a right-to-left layout visualAlignment turns AlignLeft into AlignRight, unless
    // AlignAbsolute is set, so the rectangle lies on the side where the text is drawn.
    return shown->style()->itemTextRect(shown->fontMetrics(), contents,
                                        int(QStyle::visualAlignment(shown->layoutDirection(), shown->alignment())),
                                        shown->isEnabled(), shown->text());
}
