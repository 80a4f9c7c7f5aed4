// Drawing primitives of the interface on top of a UiBatch: filled and rounded rectangles,
// text lines laid out with the font atlas (alignment, wrapping, shrink to fit), textures with
// horizontal and radial fills. Coordinates are window pixels, origin bottom-left. No lifecycle
// calls; the UI renderer and the video overlay use it.
#pragma once

#include <string_view>

#include "frontend/FontAtlas.h"
#include "frontend/UiBatch.h"
#include "platform/Math.h"

namespace lh {

struct UiRect {
    Vec2 min{0, 0}, max{0, 0};
    Vec2 size() const { return max - min; }
    Vec2 centre() const { return (min + max) * 0.5f; }
};

class UiPainter {
public:
    enum class HAlign { Left, Centre, Right };
    enum class VAlign { Top, Middle, Bottom };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    UiPainter(UiBatch& batch, FontAtlas& font) : m_batch(batch), m_font(&font) {}

    UiBatch& batch() { return m_batch; }
    FontAtlas& font() { return *m_font; }
    void setFont(FontAtlas& f) { m_font = &f; }

    void rect(const UiRect& r, const Color& c) { m_batch.rect(r.min, r.max, c); }
    // A rectangle with rounded corners of `radius` pixels.
    void roundedRect(const UiRect& r, float radius, const Color& c);
    // An outline `width` pixels wide inside the rectangle.
    void frame(const UiRect& r, float width, const Color& c);
    void circle(Vec2 centre, float radius, const Color& c, int segments = 28);

    // A texture region over a rectangle, cut to `amount` (0..1) of it: horizontal fills grow
    // from the left (origin 1: the right), vertical ones from the bottom (origin 1: the top),
    // radial ones from origin 0 bottom, 1 right, 2 top, 3 left, clockwise or not.
    void image(unsigned texture, const UiRect& r, Vec2 uv0, Vec2 uv1, const Color& c,
               FillMethod method = FillMethod::Horizontal, float amount = 1, int origin = 0,
               bool clockwise = true);

    // Text inside a rectangle. Lines break at '\n' and, with `wrap`, between words; when
    // `bestFit` is set the size shrinks until the text fits. Returns the size used.
    float text(std::string_view utf8, const UiRect& r, float size, const Color& c, HAlign h = HAlign::Centre,
               VAlign v = VAlign::Middle, bool wrap = true, bool bestFit = false);

private:
    // Lays out or draws the text; returns the height it takes.
    float layout(std::string_view utf8, const UiRect& r, float size, const Color& c, HAlign h, VAlign v,
                 bool wrap, bool draw);
    void line(std::string_view utf8, Vec2 baselineStart, float size, const Color& c);

    UiBatch& m_batch;
    FontAtlas* m_font;
};

}  // namespace lh
