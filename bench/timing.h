// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <algorithm>
#include <vector>

// Medians of repeated runs, so that one disturbed batch does not move a figure.
namespace Timing
{
inline double median(std::vector<double> samples)
{
    std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
    return samples[samples.size() / 2];
}

// The median over batches of the mean time of one step, in microseconds.
template <typename F> double medianMicroseconds(F &&step, int batches, int perBatch)
{
    std::vector<double> samples;
    for (int b = 0; b < batches; ++b) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < perBatch; ++i)
            step();
        samples.push_back(double(timer.nsecsElapsed()) / 1000.0 / perBatch);
    }
    return median(samples);
}
} // namespace Timing
