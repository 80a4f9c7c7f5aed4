// The interface's 720 × 1280 layout scaled uniformly to any window, drawn where the pointer's
// hit tests expect it.
#include <gtest/gtest.h>

#include "frontend/CanvasScaler.h"
#include "platform/Ui.h"

namespace lh {
namespace {

struct Case {
    int w, h;
    float scale;
    Vec2 offset;
};
const Case kCases[] = {
    {720, 1280, 1.0f, {0, 0}},                                       // the phone layout as designed
    {360, 640, 0.5f, {0, 0}},                                        // same shape, half size
    {1440, 2560, 2.0f, {0, 0}},        {720, 1600, 1.0f, {0, 160}},  // a taller phone: bands above and below
    {1280, 720, 0.5625f, {437.5f, 0}},  // landscape: the height decides, centred across
};

TEST(CanvasScaler, FitsTheLayoutUniformlyAndCentresIt) {
    for (const Case& c : kCases) {
        CanvasScaler s(c.w, c.h);
        EXPECT_FLOAT_EQ(s.scale(), c.scale) << c.w << "x" << c.h;
        EXPECT_NEAR(s.offset().x, c.offset.x, 1e-3f) << c.w << "x" << c.h;
        EXPECT_NEAR(s.offset().y, c.offset.y, 1e-3f) << c.w << "x" << c.h;
        // The layout's corners land inside the window, one pair of sides on its edges.
        const Vec2 top = s.canvasToWindow(Vec2(720, 1280));
        EXPECT_LE(top.x, static_cast<float>(c.w) + 1e-3f);
        EXPECT_LE(top.y, static_cast<float>(c.h) + 1e-3f);
        const Vec2 back = s.windowToCanvas(s.canvasToWindow(Vec2(123, 456)));
        EXPECT_NEAR(back.x, 123, 1e-3f);
        EXPECT_NEAR(back.y, 456, 1e-3f);
    }
    // A minimised window keeps finite numbers.
    CanvasScaler tiny(0, 0);
    EXPECT_GT(tiny.scale(), 0);
}

TEST(CanvasScaler, DrawsWhereThePointerHitTestsLand) {
    for (const Case& c : kCases) {
        const CanvasScaler s(c.w, c.h);
        const Vec2 window(static_cast<float>(c.w), static_cast<float>(c.h));
        for (const Vec2 p : {Vec2(0, 0), Vec2(360, 640), Vec2(700, 1200)}) {
            const Vec2 drawn = s.canvasToWindow(p);
            const Vec2 hit = EventSystem::canvasToScreen(p, window);
            EXPECT_NEAR(drawn.x, hit.x, 1e-2f) << c.w << "x" << c.h;
            EXPECT_NEAR(drawn.y, hit.y, 1e-2f) << c.w << "x" << c.h;
            // And the clip-space matrix puts it on the same pixel.
            const Vec4 clip = s.canvasToClip() * Vec4(p, 0, 1);
            EXPECT_NEAR((clip.x * 0.5f + 0.5f) * window.x, drawn.x, 1e-2f);
            EXPECT_NEAR((clip.y * 0.5f + 0.5f) * window.y, drawn.y, 1e-2f);
        }
    }
}

}  // namespace
}  // namespace lh
