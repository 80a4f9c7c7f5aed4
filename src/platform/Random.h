// The one seeded generator behind all game randomness. Integer ranges exclude the upper
// bound; float ranges include both ends.
#pragma once

#include <cstdint>
#include <random>

namespace lh {

class Random {
public:
    explicit Random(std::uint32_t seed = 1) : m_gen(seed) {}
    void seed(std::uint32_t s) { m_gen.seed(s); }

    // Uniform integer in [minInclusive, maxExclusive); returns min when the range is empty.
    int range(int minInclusive, int maxExclusive) {
        if (maxExclusive <= minInclusive) return minInclusive;
        const auto span = static_cast<std::uint32_t>(maxExclusive - minInclusive);
        return minInclusive + static_cast<int>(m_gen() % span);
    }
    // Uniform float in [minInclusive, maxInclusive].
    float range(float minInclusive, float maxInclusive) {
        return minInclusive + (maxInclusive - minInclusive) * value();
    }
    // Uniform float in [0, 1].
    float value() { return static_cast<float>(static_cast<double>(m_gen()) / static_cast<double>(0xffffffffu)); }

private:
    std::mt19937 m_gen;
};

}  // namespace lh
