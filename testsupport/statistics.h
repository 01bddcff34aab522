// SPDX-License-Identifier: MIT
#ifndef STATISTICS_H
#define STATISTICS_H

#include <cmath>
#include <limits>
#include <vector>

// The few statistical tests that the fairness test and the fairness report make.

// Pearson's chi-square test of observed counts against equal expected counts.
namespace ChiSquare {

// The regularised upper incomplete gamma function Q(a, x), by its series for
// x < a + 1 and by Lentz's continued fraction beyond.
inline double upperGamma(double a, double x)
{
    if (x <= 0)
        return 1.0;
    const double logPrefix = -x + a * std::log(x) - std::lgamma(a);
    if (x < a + 1) {
        double term = 1.0 / a;
        double sum = term;
        for (double n = 1; n < 10'000 && std::abs(term) > std::abs(sum) * 1e-16; ++n) {
            term *= x / (a + n);
            sum += term;
        }
        return 1.0 - sum * std::exp(logPrefix);
    }
    constexpr double Tiny = std::numeric_limits<double>::min() / std::numeric_limits<double>::epsilon();
    double b = x + 1 - a;
    double c = 1 / Tiny;
    double d = 1 / b;
    double h = d;
    for (double i = 1; i < 10'000; ++i) {
        const double an = -i * (i - a);
        b += 2;
        d = an * d + b;
        d = std::abs(d) < Tiny ? Tiny : d;
        c = b + an / c;
        c = std::abs(c) < Tiny ? Tiny : c;
        d = 1 / d;
        const double delta = d * c;
        h *= delta;
        if (std::abs(delta - 1) < 1e-16)
            break;
    }
    return std::exp(logPrefix) * h;
}

// The statistic for counts that should all be equal.
inline double statistic(const std::vector<double> &counts)
{
    double total = 0;
    for (double count : counts)
        total += count;
    const double expected = total / double(counts.size());
    double sum = 0;
    for (double count : counts)
        sum += (count - expected) * (count - expected) / expected;
    return sum;
}

// The probability of a statistic at least this large with `degrees` degrees of freedom.
inline double pValue(double statistic, double degrees)
{
    return upperGamma(degrees / 2, statistic / 2);
}

} // namespace ChiSquare

namespace Normal {

// The two-sided p-value of a standard normal score.
inline double twoSidedP(double z)
{
    return std::erfc(std::abs(z) / std::sqrt(2.0));
}

} // namespace Normal

#endif
