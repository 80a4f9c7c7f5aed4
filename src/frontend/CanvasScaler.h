// The mapping between window pixels and the interface's reference layout (720 × 1280
// portrait): one uniform scale, the largest at which the whole layout fits the window, with the
// layout centred (the pointer's hit tests use the same fit). Plain maths, no lifecycle calls;
// the renderer and the tests use it.
#pragma once

#include "platform/Math.h"

namespace lh {

class CanvasScaler {
public:
    static constexpr float kReferenceWidth = 720;
    static constexpr float kReferenceHeight = 1280;

    CanvasScaler() = default;
    CanvasScaler(int windowW, int windowH) { resize(windowW, windowH); }

    void resize(int windowW, int windowH);

    // Window pixels per reference pixel.
    float scale() const { return m_scale; }
    // Window pixels from the window's corner to the layout's bottom-left corner.
    Vec2 offset() const { return m_offset; }
    Vec2 windowSize() const { return m_window; }

    // Both with the origin bottom-left and y upward.
    Vec2 canvasToWindow(const Vec2& c) const { return m_offset + c * m_scale; }
    Vec2 windowToCanvas(const Vec2& w) const { return (w - m_offset) / m_scale; }

    // Clip space of a canvas point, for drawing the layout into the window.
    Mat4 canvasToClip() const;

private:
    Vec2 m_window{kReferenceWidth, kReferenceHeight};
    Vec2 m_offset{0, 0};
    float m_scale = 1;
};

}  // namespace lh
