#pragma once

#include <vector>

namespace vt {

// What a run of frame times says: the middle one and the one that 95 in 100 frames beat.
struct FrameSummary {
    int count = 0;
    double median = 0.0;
    double p95 = 0.0;
    double worst = 0.0;
};

// Nearest-rank percentiles: p95 is a time some frame really took, not an interpolation.
FrameSummary Summarize(std::vector<double> samples);

}  // namespace vt
