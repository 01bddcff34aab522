// SPDX-License-Identifier: MIT
#include "clockmixedrandom.h"

#include <QRandomGenerator>

#include <bit>
#include <chrono>

namespace {

// Spreads every bit of x over the whole word (the SplitMix64 finaliser).
std::uint64_t splitMix64(std::uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// xoshiro must never reach the all-zero state, from which it would give zeros only.
void leaveTheZeroState(ClockMixedRandom::State &state)
{
    if (state == ClockMixedRandom::State{})
        state[0] = splitMix64(0);
}

// Qt's system generator: the processor's RDRAND where Qt finds it, otherwise
// the operating system's (getrandom, /dev/urandom or RtlGenRandom).
ClockMixedRandom::State secureRandomState()
{
    ClockMixedRandom::State state;
    for (auto &word : state)
        word = QRandomGenerator::system()->generate64();
    return state;
}

} // namespace

std::uint64_t ClockMixedRandom::systemClock()
{
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return std::uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count());
}

ClockMixedRandom::ClockMixedRandom(Clock clock)
    : ClockMixedRandom(secureRandomState(), std::move(clock))
{
}

ClockMixedRandom::ClockMixedRandom(const State &state, Clock clock)
    : m_state(state),
      m_clock(std::move(clock))
{
    leaveTheZeroState(m_state);
}

void ClockMixedRandom::reseed()
{
    const std::uint64_t mixed = splitMix64(m_clock());
    m_state[0] ^= mixed;
    m_state[2] ^= std::rotl(mixed, 32);
    leaveTheZeroState(m_state);
}

float ClockMixedRandom::next()
{
    return unitFloat(nextBits());
}

float ClockMixedRandom::unitFloat(std::uint64_t bits)
{
    return float(bits >> 40) * 0x1p-24f;
}

std::uint64_t ClockMixedRandom::nextBits()
{
    auto &s = m_state;
    const std::uint64_t result = std::rotl(s[1] * 5, 7) * 9;
    const std::uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = std::rotl(s[3], 45);
    return result;
}
