/*
 * Computes the canvas's place and drawing-buffer size from the window's size and pixel ratio,
 * keeping no state.
 */
#include "frontend/PageLayout.h"

#include <algorithm>
#include <cmath>

namespace lh {

PageLayout PageLayout::fit(double windowWidth, double windowHeight, double devicePixelRatio) {
    PageLayout l;
    const double w = std::max(windowWidth, 1.0), h = std::max(windowHeight, 1.0);
    if (w / h <= kFillAspect) {
        l.cssWidth = w;
        l.cssHeight = h;
    } else {
        l.cssHeight = h;
        l.cssWidth = std::max(1.0, std::floor(h * kBoxAspect));
        // A 1920 x 1080 window gives a box floor(607.5) = 607 wide, at left = floor(656.5) = 656.
        l.left = std::floor((w - l.cssWidth) / 2);
    }
    const double ratio = std::min(devicePixelRatio > 0 ? devicePixelRatio : 1.0, kMaxPixelRatio);
    l.bufferWidth = std::max(1, static_cast<int>(std::lround(l.cssWidth * ratio)));
    l.bufferHeight = std::max(1, static_cast<int>(std::lround(l.cssHeight * ratio)));
    return l;
}

}  // namespace lh
