// Frame-time figures of the benchmark and the F3 readout.
#include <gtest/gtest.h>

#include "frontend/FrameStats.h"

namespace lh {
namespace {

TEST(FrameStats, NearestRankPercentiles) {
    FrameStats s;
    EXPECT_EQ(s.median(), 0.0f);                                     // nothing recorded yet
    for (int i = 100; i >= 1; --i) s.record(static_cast<float>(i));  // 1..100, out of order
    struct Case {
        float p, expected;
    } cases[] = {{0, 1}, {1, 1}, {50, 50}, {99, 99}, {99.5f, 100}, {100, 100}};
    for (const Case& c : cases) EXPECT_EQ(s.percentile(c.p), c.expected) << c.p;
}

TEST(FrameStats, KeepsOnlyTheLatestSamplesOnceFull) {
    FrameStats s(4);
    for (float v : {100.0f, 100.0f, 1.0f, 2.0f, 3.0f, 4.0f}) s.record(v);
    EXPECT_EQ(s.count(), 4u);
    EXPECT_EQ(s.percentile(100), 4.0f);  // the two slow start-up frames are gone
    EXPECT_EQ(s.median(), 2.0f);
}

}  // namespace
}  // namespace lh
