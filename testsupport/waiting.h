// SPDX-License-Identifier: MIT
#ifndef WAITING_H
#define WAITING_H

// How long the tests wait for what a program always does once ready, and the
// one way they wait for it.
#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>
#include <chrono>

// How long one step may take: a tool's answer, a program's end.
inline constexpr int Timeout = 10'000;
// How long a program may take to show its window: longer, for a program that
// runs under Wine on a busy machine.
inline constexpr int StartTimeout = 60'000;

// Waits until `condition` holds; false if it did not within `timeout`. It
// looks again after a pause that doubles from 2 ms up to 100 ms: soon after
// a quick change, and without keeping a busy machine busier during a slow one.
template<typename Condition>
bool waitFor(Condition condition, int timeout = StartTimeout)
{
    const QDeadlineTimer deadline(timeout);
    for (std::chrono::milliseconds pause(2); !condition();
         pause = std::min(pause * 2, std::chrono::milliseconds(100))) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(pause.count());
    }
    return true;
}

#endif
