// SPDX-License-Identifier: MIT
#ifndef SCRIPTEDSOURCE_H
#define SCRIPTEDSOURCE_H

#include "randomsource.h"

#include <QList>
#include <QString>

#include <functional>
#include <stdexcept>

// A random source that plays back a fixed list of values and notes every call:
// "R" for a reseed, "N" for a value.
class ScriptedSource : public RandomSource
{
public:
    explicit ScriptedSource(QList<float> values)
        : m_values(std::move(values))
    {
    }

    // A value that the draw turns into the number n.
    static float valueFor(int n) { return (float(n) - 0.5f) / 49.0f; }

    static QList<float> valuesFor(const QList<int> &numbers)
    {
        QList<float> values;
        for (int n : numbers)
            values.append(valueFor(n));
        return values;
    }

    void reseed() override { m_calls += u'R'; }

    float next() override
    {
        m_calls += u'N';
        if (onNext)
            onNext();
        if (m_position >= m_values.size())
            throw std::out_of_range("the scripted values have run out");
        return m_values[m_position++];
    }

    QString calls() const { return m_calls; }
    qsizetype reseeds() const { return m_calls.count(u'R'); }
    qsizetype valuesTaken() const { return m_position; }

    std::function<void()> onNext; // called each time a value is asked for

private:
    QList<float> m_values;
    qsizetype m_position = 0;
    QString m_calls;
};

#endif
