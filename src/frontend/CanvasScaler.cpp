/*
 * Fits the fixed reference layout into a window: resize derives scale and offset together, and
 * canvasToClip folds them into one matrix for the last size given.
 */
#include "frontend/CanvasScaler.h"

#include <algorithm>

namespace lh {

void CanvasScaler::resize(int windowW, int windowH) {
    // A minimised window reports 0 × 0; keep the layout finite.
    const float w = static_cast<float>(std::max(windowW, 1));
    const float h = static_cast<float>(std::max(windowH, 1));
    m_window = Vec2(w, h);
    m_scale = std::min(w / kReferenceWidth, h / kReferenceHeight);
    // A 1440 × 1280 window gives scale min(2, 1) = 1 and offset (360, 0).
    m_offset = (m_window - Vec2(kReferenceWidth, kReferenceHeight) * m_scale) * 0.5f;
}

Mat4 CanvasScaler::canvasToClip() const {
    Mat4 m(1.0f);
    m[0][0] = 2.0f * m_scale / m_window.x;
    m[1][1] = 2.0f * m_scale / m_window.y;
    m[3][0] = 2.0f * m_offset.x / m_window.x - 1.0f;
    m[3][1] = 2.0f * m_offset.y / m_window.y - 1.0f;
    return m;
}

}  // namespace lh
