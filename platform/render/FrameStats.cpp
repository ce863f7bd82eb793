/*
 * Sorts its own copy of the frame times and reads the summary from it; no samples gives all zeros.
 */
#include "platform/render/FrameStats.h"

#include <algorithm>
#include <cmath>

namespace vt {

FrameSummary Summarize(std::vector<double> samples) {
    FrameSummary s;
    if (samples.empty()) return s;
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    s.count = static_cast<int>(n);
    s.median = n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2.0;
    // Ten samples give ceil(9.5) = 10, so the tenth, the worst.
    const auto rank = static_cast<std::size_t>(std::ceil(0.95 * static_cast<double>(n)));
    s.p95 = samples[std::clamp<std::size_t>(rank, 1, n) - 1];
    s.worst = samples.back();
    return s;
}

}  // namespace vt
