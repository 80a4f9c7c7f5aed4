// Frame times of a window run, for the benchmark and the frame-time display: a reserved ring
// of the latest samples with median and percentile. No lifecycle calls; the loop records one
// sample per frame.
#pragma once

#include <cstddef>
#include <vector>

namespace lh {

class FrameStats {
public:
    explicit FrameStats(std::size_t capacity = 20000);

    void record(float seconds);
    void clear() {
        m_samples.clear();
        m_next = 0;
    }
    std::size_t count() const { return m_samples.size(); }

    // Nearest-rank percentile (0..100) of the kept samples, in seconds; 0 with none.
    float percentile(float p) const;
    float median() const { return percentile(50); }

private:
    std::vector<float> m_samples;
    mutable std::vector<float> m_sorted;
    std::size_t m_capacity;
    std::size_t m_next = 0;  // slot to overwrite once full
};

}  // namespace lh
