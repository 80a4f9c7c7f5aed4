// The smaller texture levels made on the processor: each texel the rounded mean of the 2 × 2
// above it, odd edges repeated, every channel on its own, down to one texel.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "frontend/Mipmaps.h"

namespace lh {
namespace {

TEST(Mipmaps, EachLevelIsTheMeanOfTheOneAbove) {
    // 4 × 2, two channels: the first averages 0, 10, 20, 30 (15), the second 255s and 0s (128).
    const std::vector<std::uint8_t> px = {0, 255, 10, 255, 1, 0, 1, 0,  //
                                          20, 0, 30, 0, 3, 0, 4, 255};
    EXPECT_EQ(halveLevel(px.data(), 4, 2, 2), (std::vector<std::uint8_t>{15, 128, 2, 64}));
}

TEST(Mipmaps, OddAndThinPicturesRepeatTheirLastRowAndColumn) {
    struct Case {
        int w, h;
        std::vector<std::uint8_t> px, expected;
    } cases[] = {
        {3, 1, {0, 100, 200}, {50}},        // 3 × 1 to 1 × 1: the third column left out
        {1, 3, {40, 80, 120}, {60}},        // a column: its third row left out
        {1, 1, {77}, {77}},                 // the last level stays itself
        {2, 1, {255, 254}, {255}},          // rounded, not cut
    };
    for (const Case& c : cases)
        EXPECT_EQ(halveLevel(c.px.data(), c.w, c.h, 1), c.expected) << c.w << " x " << c.h;
}

}  // namespace
}  // namespace lh
