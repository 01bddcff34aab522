// SPDX-License-Identifier: MIT
#ifndef RANDOMSOURCE_H
#define RANDOMSOURCE_H

// Where the draw takes its chance from.
class RandomSource
{
public:
    virtual ~RandomSource() = default;

    // Stirs a reading of the system clock into the source.
    virtual void reseed() = 0;
    // The next value, uniform in [0, 1): never 1.
    virtual float next() = 0;
};

#endif
