/*
 * Turns interface shapes and text into quads and triangles on a batch, without calling OpenGL
 * itself. Curves are fans of thin triangles. Text goes from the choice of size, through line
 * breaking and alignment, to one quad per visible glyph, and measuring shares its layout code with
 * drawing so that both see the same breaks. A pass must already have been begun on the batch, with
 * a matrix that suits the coordinates given here.
 */
#include "frontend/UiPainter.h"

#include <algorithm>
#include <cmath>

namespace lh {

namespace {
constexpr float kPi = 3.14159265358979f;
}

// Builds the shape from a full-height middle column, two side strips and four corner fans that
// meet without overlapping, so a translucent colour is not blended twice.
void UiPainter::roundedRect(const UiRect& r, float radius, const Color& c) {
    const Vec2 s = r.size();
    // At most half the shorter side: a 100 by 40 box asked for 28 gets 20, and its side strips
    // shrink to nothing.
    radius = std::min({radius, s.x * 0.5f, s.y * 0.5f});
    if (radius < 1) {
        rect(r, c);
        return;
    }
    m_batch.rect(Vec2(r.min.x + radius, r.min.y), Vec2(r.max.x - radius, r.max.y), c);
    m_batch.rect(Vec2(r.min.x, r.min.y + radius), Vec2(r.min.x + radius, r.max.y - radius), c);
    m_batch.rect(Vec2(r.max.x - radius, r.min.y + radius), Vec2(r.max.x, r.max.y - radius), c);
    const Vec2 corners[4] = {{r.min.x + radius, r.min.y + radius},
                             {r.max.x - radius, r.min.y + radius},
                             {r.max.x - radius, r.max.y - radius},
                             {r.min.x + radius, r.max.y - radius}};
    const int seg = 6;
    const Vec2 uv[3] = {Vec2(0.5f), Vec2(0.5f), Vec2(0.5f)};
    for (int k = 0; k < 4; ++k) {
        // Corners run counter-clockwise from bottom-left, whose arc goes from pi (left) to 3 pi /
        // 2 (down); each next one starts a quarter turn later. Six segments make steps of 15
        // degrees.
        const float start = kPi + static_cast<float>(k) * kPi / 2;
        for (int i = 0; i < seg; ++i) {
            const float a0 = start + kPi / 2 * static_cast<float>(i) / seg,
                        a1 = start + kPi / 2 * static_cast<float>(i + 1) / seg;
            const Vec2 p[3] = {corners[k], corners[k] + Vec2(std::cos(a0), std::sin(a0)) * radius,
                               corners[k] + Vec2(std::cos(a1), std::sin(a1)) * radius};
            m_batch.triangle(m_batch.whiteTexture(), UiBatch::Kind::Rgba, p, uv, c);
        }
    }
}

void UiPainter::frame(const UiRect& r, float w, const Color& c) {
    // Bottom and top take the full width and the sides fit between them, so the corners are
    // painted once even in a translucent colour.
    m_batch.rect(r.min, Vec2(r.max.x, r.min.y + w), c);
    m_batch.rect(Vec2(r.min.x, r.max.y - w), r.max, c);
    m_batch.rect(Vec2(r.min.x, r.min.y + w), Vec2(r.min.x + w, r.max.y - w), c);
    m_batch.rect(Vec2(r.max.x - w, r.min.y + w), Vec2(r.max.x, r.max.y - w), c);
}

void UiPainter::circle(Vec2 centre, float radius, const Color& c, int segments) {
    const Vec2 uv[3] = {Vec2(0.5f), Vec2(0.5f), Vec2(0.5f)};
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
        const Vec2 p[3] = {centre, centre + Vec2(std::cos(a0), std::sin(a0)) * radius,
                           centre + Vec2(std::cos(a1), std::sin(a1)) * radius};
        m_batch.triangle(m_batch.whiteTexture(), UiBatch::Kind::Rgba, p, uv, c);
    }
}

void UiPainter::image(unsigned texture, const UiRect& r, Vec2 uv0, Vec2 uv1, const Color& c,
                      FillMethod method, float amount, int origin, bool clockwise) {
    if (!(amount > 0)) return;  // also NaN
    amount = std::min(amount, 1.0f);
    if (amount >= 1) {
        m_batch.quad(texture, UiBatch::Kind::Rgba, r.min, r.max, uv0, uv1, c);
        return;
    }
    if (method == FillMethod::Horizontal) {
        // k and e are the start and end of the visible part as fractions. An amount of 0.25 from
        // the right gives 0.75 to 1, and the same fractions cut the uv, so the image is cropped
        // and not squeezed.
        const float k = origin == 1 ? 1 - amount : 0, e = origin == 1 ? 1 : amount;
        m_batch.quad(texture, UiBatch::Kind::Rgba, Vec2(r.min.x + r.size().x * k, r.min.y),
                     Vec2(r.min.x + r.size().x * e, r.max.y), Vec2(uv0.x + (uv1.x - uv0.x) * k, uv0.y),
                     Vec2(uv0.x + (uv1.x - uv0.x) * e, uv1.y), c);
        return;
    }
    if (method == FillMethod::Vertical) {
        const float k = origin == 1 ? 1 - amount : 0, e = origin == 1 ? 1 : amount;
        m_batch.quad(texture, UiBatch::Kind::Rgba, Vec2(r.min.x, r.min.y + r.size().y * k),
                     Vec2(r.max.x, r.min.y + r.size().y * e), Vec2(uv0.x, uv0.y + (uv1.y - uv0.y) * k),
                     Vec2(uv1.x, uv0.y + (uv1.y - uv0.y) * e), c);
        return;
    }
    // Radial: a fan from the centre, clockwise from twelve o'clock, each spoke cut at the rim
    // of the rectangle so that the full fill is exactly the image.
    const Vec2 centre = r.centre(), half = r.size() * 0.5f;
    // Angle 0 points up because x takes the sine and y the cosine. The nearer edge wins: at 45
    // degrees both factors are 1.414 and the result is the corner (1, 1). The huge factor replaces
    // a division by almost zero.
    auto onRim = [&](float a) {
        const Vec2 d(std::sin(a), std::cos(a));
        const float tx = std::abs(d.x) > 1e-6f ? 1.0f / std::abs(d.x) : 1e9f;
        const float ty = std::abs(d.y) > 1e-6f ? 1.0f / std::abs(d.y) : 1e9f;
        return d * std::min(tx, ty);  // in half-size units, on the unit square's border
    };
    auto toUv = [&](Vec2 q) { return uv0 + (uv1 - uv0) * (q * 0.5f + 0.5f); };
    const int seg = std::max(4, static_cast<int>(64 * amount));
    // Angles clockwise from twelve o'clock.
    const float starts[4] = {kPi, kPi / 2, 0, 3 * kPi / 2};
    // The mask keeps origin inside the table. Reversing the fan also reverses the winding of its
    // triangles, which does not hide them because the batch draws with face culling off.
    const float start = starts[origin & 3], dir = clockwise ? 1.0f : -1.0f;
    const float end = 2 * kPi * amount;
    for (int i = 0; i < seg; ++i) {
        const Vec2 q0 = onRim(start + dir * end * static_cast<float>(i) / static_cast<float>(seg));
        const Vec2 q1 = onRim(start + dir * end * static_cast<float>(i + 1) / static_cast<float>(seg));
        const Vec2 p[3] = {centre, centre + q0 * half, centre + q1 * half};
        const Vec2 uv[3] = {toUv(Vec2(0)), toUv(q0), toUv(q1)};
        m_batch.triangle(texture, UiBatch::Kind::Rgba, p, uv, c);
    }
}

void UiPainter::line(std::string_view s, Vec2 pen, float size, const Color& c) {
    const float k = size / FontAtlas::kBakeSize;
    // The loop has no step of its own, as nextCodepoint moves i past the character it reads.
    for (std::size_t i = 0; i < s.size();) {
        const FontAtlas::Glyph& g = m_font->glyph(FontAtlas::nextCodepoint(s, i));
        if (g.x1 > g.x0) {
            // Glyph boxes are y-down from the baseline; the window is y-up.
            const Vec2 p0(pen.x + g.x0 * k, pen.y - g.y1 * k), p1(pen.x + g.x1 * k, pen.y - g.y0 * k);
            m_batch.quad(m_font->texture(), UiBatch::Kind::Coverage, p0, p1, Vec2(g.s0, g.t1),
                         Vec2(g.s1, g.t0), c);
        }
        pen.x += g.advance * k;
    }
}

float UiPainter::layout(std::string_view s, const UiRect& r, float size, const Color& c, HAlign h, VAlign v,
                        bool wrap, bool draw) {
    const float k = size / FontAtlas::kBakeSize;
    const float lineH = (m_font->ascent() + m_font->descent() + m_font->lineGap()) * k;
    const float width = r.size().x;
    // Two passes over the same breaks: count the lines (for vertical alignment), then draw.
    auto forEachLine = [&](auto&& fn) {
        std::size_t start = 0;
        // The <= gives a trailing newline its own blank line, so an "a" followed by a newline
        // counts as two lines.
        while (start <= s.size()) {
            std::size_t nl = s.find('\n', start);
            if (nl == std::string_view::npos) nl = s.size();
            std::string_view para = s.substr(start, nl - start);
            while (true) {
                std::size_t cut = para.size();
                if (wrap && m_font->measure(para, size) > width) {
                    // Longest prefix ending at a space that fits; a single long word stays whole.
                    std::size_t best = std::string_view::npos;
                    // Stops at the first prefix that is too wide, as longer ones only get wider.
                    // If even the first does not fit, the rest of the paragraph stays on one line
                    // for the shrink step below.
                    for (std::size_t sp = para.find(' '); sp != std::string_view::npos;
                         sp = para.find(' ', sp + 1)) {
                        if (m_font->measure(para.substr(0, sp), size) <= width)
                            best = sp;
                        else
                            break;
                    }
                    if (best != std::string_view::npos) cut = best;
                }
                fn(para.substr(0, cut));
                if (cut >= para.size()) break;
                // Skips the space at the break, which also guarantees progress when the cut is at
                // 0.
                para = para.substr(cut + 1);
            }
            if (nl >= s.size()) break;
            start = nl + 1;
        }
    };
    int lines = 0;
    float widest = 0;
    forEachLine([&](std::string_view ln) {
        ++lines;
        widest = std::max(widest, m_font->measure(ln, size));
    });
    // A word longer than the box cannot wrap: the caption shrinks to fit across instead of
    // spilling over its neighbours.
    if (widest > width && width > 0 && draw)
        return layout(s, r, size * width / widest * 0.98f, c, h, v, wrap, true);
    const float total = static_cast<float>(lines) * lineH;
    if (!draw) return total;
    float top = r.max.y;
    if (v == VAlign::Middle) top = r.centre().y + total * 0.5f;
    if (v == VAlign::Bottom) top = r.min.y + total;
    // y is a baseline and not the top of a line: half the line gap is left above the ascent.
    float y = top - (m_font->ascent() + m_font->lineGap() * 0.5f) * k;
    forEachLine([&](std::string_view ln) {
        const float w = m_font->measure(ln, size);
        float x = r.min.x;
        if (h == HAlign::Centre) x = r.centre().x - w * 0.5f;
        if (h == HAlign::Right) x = r.max.x - w;
        line(ln, Vec2(x, y), size, c);
        y -= lineH;
    });
    return total;
}

float UiPainter::text(std::string_view s, const UiRect& r, float size, const Color& c, HAlign h, VAlign v,
                      bool wrap, bool bestFit) {
    if (s.empty() || size <= 0) return size;
    if (bestFit) {
        // Shrink in 10% steps until the block fits the box (never below a legible floor).
        for (int i = 0; i < 12 && size > 6; ++i) {
            const float hgt = layout(s, r, size, c, h, v, wrap, false);
            bool fits = hgt <= r.size().y + 0.5f;
            // layout() reports only a height, so the width of unwrapped text is checked here.
            if (fits && !wrap) fits = m_font->measure(s, size) <= r.size().x + 0.5f;
            if (fits) break;
            size *= 0.9f;
        }
    }
    layout(s, r, size, c, h, v, wrap, true);
    return size;
}

}  // namespace lh
