#include "frontend/FrameStats.h"

#include <algorithm>
#include <cmath>

namespace lh {

FrameStats::FrameStats(std::size_t capacity) : m_capacity(capacity > 0 ? capacity : 1) {
    m_samples.reserve(m_capacity);
    m_sorted.reserve(m_capacity);
}

void FrameStats::record(float seconds) {
    if (m_samples.size() < m_capacity) {
        m_samples.push_back(seconds);
        return;
    }
    m_samples[m_next] = seconds;
    m_next = (m_next + 1) % m_capacity;
}

float FrameStats::percentile(float p) const {
    if (m_samples.empty()) return 0;
    m_sorted.assign(m_samples.begin(), m_samples.end());
    std::sort(m_sorted.begin(), m_sorted.end());
    p = std::clamp(p, 0.0f, 100.0f);
    // Nearest rank: the smallest sample with at least p% of the samples at or below it.
    auto rank = static_cast<std::size_t>(std::ceil(p / 100.0f * static_cast<float>(m_sorted.size())));
    if (rank < 1) rank = 1;
    return m_sorted[rank - 1];
}

}  // namespace lh
