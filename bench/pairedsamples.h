// SPDX-License-Identifier: MIT
#ifndef PAIREDSAMPLES_H
#define PAIREDSAMPLES_H

#include <algorithm>
#include <vector>

// Samples taken in pairs, the real thing and then its baseline, and the ratio
// of each pair: on a shared machine the two of a pair meet the same load.
struct PairedSamples
{
    std::vector<double> real, baseline, ratio;

    void add(double realSample, double baselineSample)
    {
        real.push_back(realSample);
        baseline.push_back(baselineSample);
        ratio.push_back(realSample / baselineSample);
    }

    void leaveOutFirst()
    {
        for (std::vector<double> *samples : {&real, &baseline, &ratio})
            samples->erase(samples->begin());
    }

    // Quartile 0 is the lowest, 2 the median, 4 the highest.
    static double quartile(std::vector<double> samples, int which)
    {
        std::sort(samples.begin(), samples.end());
        return samples[(samples.size() - 1) * which / 4];
    }

    static double median(const std::vector<double> &samples) { return quartile(samples, 2); }
};

#endif
