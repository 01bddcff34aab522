// SPDX-License-Identifier: MIT
#ifndef CLOCKMIXEDRANDOM_H
#define CLOCKMIXEDRANDOM_H

#include "randomsource.h"

#include <array>
#include <cstdint>
#include <functional>

// The program's random source: xoshiro256** seeded once from the system's
// secure random generator. A reseed stirs the clock reading into the running state
// instead of replacing it, so two reseeds within the same clock tick still give
// fresh values, and two copies of the program started together draw differently.
class ClockMixedRandom : public RandomSource
{
public:
    using Clock = std::function<std::uint64_t()>;
    using State = std::array<std::uint64_t, 4>;

    // Nanoseconds of the system clock.
    static std::uint64_t systemClock();

    explicit ClockMixedRandom(Clock clock = systemClock);
    // The generator from a state of one's choosing.
    ClockMixedRandom(const State &state, Clock clock);

    void reseed() override;
    float next() override;

    // The top 24 bits of a 64-bit word as a float in [0, 1): a multiple of 2^-24,
    // at most 1 - 2^-24.
    static float unitFloat(std::uint64_t bits);

private:
    std::uint64_t nextBits();

    State m_state{};
    Clock m_clock;
};

#endif
