// Integer arithmetic on saved counters and wallets that stops at the ends of the int range
// instead of wrapping (a wrapped wallet or run count is a corrupted save, and undefined).
#pragma once

#include <cstdint>
#include <limits>

namespace lh {

// a + b, held within [INT_MIN, INT_MAX].
constexpr int addSaturated(int a, std::int64_t b) {
    constexpr std::int64_t lo = std::numeric_limits<int>::min();
    constexpr std::int64_t hi = std::numeric_limits<int>::max();
    // b itself may be far outside the int range; clamp it before the sum can overflow.
    if (b > hi - lo) b = hi - lo;
    if (b < lo - hi) b = lo - hi;
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return static_cast<int>(sum < lo ? lo : (sum > hi ? hi : sum));
}

}  // namespace lh
