// Fills of interface images: what part of the picture a fill amount, origin and direction
// leave visible. Checked on the triangles the painter queues (nothing is drawn: no GL needed
// while the texture does not change).
#include <gtest/gtest.h>

#include <cmath>

#include "frontend/FontAtlas.h"
#include "frontend/UiBatch.h"
#include "frontend/UiPainter.h"

namespace lh {
namespace {

struct Covered {
    float area = 0;
    Vec2 min{1e9f}, max{-1e9f};
};

Covered cover(const UiBatch& b) {
    Covered c;
    const auto& v = b.pending();
    for (std::size_t i = 0; i + 2 < v.size(); i += 3) {
        const Vec2 p0(v[i].x, v[i].y), p1(v[i + 1].x, v[i + 1].y), p2(v[i + 2].x, v[i + 2].y);
        c.area += std::abs((p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y)) * 0.5f;
        for (const Vec2& p : {p0, p1, p2}) {
            c.min = glm::min(c.min, p);
            c.max = glm::max(c.max, p);
        }
    }
    return c;
}

TEST(UiPainter, FillsLeaveTheRightPartVisible) {
    using M = UiPainter::FillMethod;
    struct Case {
        const char* what;
        M method;
        float amount;
        int origin;
        bool clockwise;
        float area;     // of a 100 × 100 image at (0,0)
        Vec2 min, max;  // bounds of what is left
    } cases[] = {
        {"full", M::Horizontal, 1, 0, true, 10000, {0, 0}, {100, 100}},
        {"from the left", M::Horizontal, 0.3f, 0, true, 3000, {0, 0}, {30, 100}},
        {"from the right", M::Horizontal, 0.3f, 1, true, 3000, {70, 0}, {100, 100}},
        {"from the bottom", M::Vertical, 0.25f, 0, true, 2500, {0, 0}, {100, 25}},
        {"from the top", M::Vertical, 0.25f, 1, true, 2500, {0, 75}, {100, 100}},
        {"radial, a quarter clockwise from the top",
         M::Radial360,
         0.25f,
         2,
         true,
         2500,
         {50, 50},
         {100, 100}},
        {"radial, a quarter anticlockwise from the top",
         M::Radial360,
         0.25f,
         2,
         false,
         2500,
         {0, 50},
         {50, 100}},
        {"radial, half from the bottom", M::Radial360, 0.5f, 0, true, 5000, {0, 0}, {50, 100}},
        {"radial, all", M::Radial360, 1, 0, true, 10000, {0, 0}, {100, 100}},
        {"empty", M::Radial360, 0, 0, true, 0, {1e9f, 1e9f}, {-1e9f, -1e9f}},
    };
    FontAtlas font;
    for (const Case& c : cases) {
        UiBatch batch;
        UiPainter painter(batch, font);
        painter.image(7, {Vec2(0), Vec2(100)}, Vec2(0), Vec2(1), Color(), c.method, c.amount, c.origin,
                      c.clockwise);
        const Covered got = cover(batch);
        EXPECT_NEAR(got.area, c.area, 1.0f) << c.what;
        if (c.area > 0) {
            EXPECT_NEAR(got.min.x, c.min.x, 0.5f) << c.what;
            EXPECT_NEAR(got.min.y, c.min.y, 0.5f) << c.what;
            EXPECT_NEAR(got.max.x, c.max.x, 0.5f) << c.what;
            EXPECT_NEAR(got.max.y, c.max.y, 0.5f) << c.what;
        }
    }
    // A fill amount that is not a number shows nothing rather than garbage.
    UiBatch batch;
    UiPainter painter(batch, font);
    painter.image(7, {Vec2(0), Vec2(100)}, Vec2(0), Vec2(1), Color(), M::Radial360, std::nanf(""));
    EXPECT_TRUE(batch.pending().empty());
}

}  // namespace
}  // namespace lh
