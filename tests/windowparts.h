// SPDX-License-Identifier: MIT
#ifndef WINDOWPARTS_H
#define WINDOWPARTS_H

// The parts of the window that the tests drive and read, found by name as a
// user would find them by sight.
#include "numaleat.h"
#include "windowlayout.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>

#include <array>
#include <functional>

using Boxes = std::array<QLineEdit *, 6>;

inline Boxes numberBoxes(const QWidget *window)
{
    Boxes boxes{};
    for (int i = 0; i < 6; ++i)
        boxes[i] = window->findChild<QLineEdit *>(boxName(i));
    return boxes;
}

inline QPushButton *button(const QWidget *window, const QString &name)
{
    return window->findChild<QPushButton *>(name);
}

inline QStringList boxTexts(const QWidget *window)
{
    QStringList texts;
    for (const QLineEdit *box : numberBoxes(window))
        texts.append(box->text());
    return texts;
}

// The six numbers that the boxes show after a draw, or an empty array and a
// description of what is wrong when they are not six different numbers from
// "01" to "49".
inline std::array<int, 6> drawnNumbers(const Boxes &boxes, QString *problem)
{
    std::array<int, 6> numbers{};
    QSet<int> shown;
    for (int i = 0; i < 6; ++i) {
        const QString text = boxes[i]->text();
        const int n = text.toInt();
        if (text.size() != 2 || n < 1 || n > 49 || shown.contains(n)) {
            *problem = QStringLiteral("box %1 shows \"%2\"").arg(i).arg(text);
            return {};
        }
        shown.insert(n);
        numbers[i] = n;
    }
    return numbers;
}

using Drawn = std::array<int, 6>;

// Clicks "Tirage" `clicks` times on a new, shown window. Before click c
// (counted from 1), `beforeClick(c, boxes)` may act on the boxes; after it the
// boxes must show six different numbers from "01" to "49", which go to
// `afterClick(c, numbers)`. Returns what was wrong at the first click whose
// boxes were not a valid draw, or an empty string.
inline QString clickTirage(int clicks, const std::function<void(int, const Boxes &)> &beforeClick,
                           const std::function<void(int, const Drawn &)> &afterClick)
{
    const auto window = NumAleat::make();
    window->show();
    QPushButton *tirage = button(window.get(), TirageName);
    const Boxes boxes = numberBoxes(window.get());
    for (int click = 1; click <= clicks; ++click) {
        if (beforeClick)
            beforeClick(click, boxes);
        QTest::mouseClick(tirage, Qt::LeftButton);
        QString problem;
        const Drawn drawn = drawnNumbers(boxes, &problem);
        if (!problem.isEmpty())
            return QStringLiteral("click %1: %2").arg(click).arg(problem);
        if (afterClick)
            afterClick(click, drawn);
    }
    return {};
}

#endif
