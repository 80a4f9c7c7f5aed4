#include "frontend/AppIcon.h"

#include <algorithm>
#include <cmath>

#include "platform/Math.h"

namespace lh {

namespace {

// Everything is laid out on a unit square, y down, and sampled 4 × 4 times a pixel.
struct Rgba {
    float r, g, b, a;
};

Rgba over(Rgba dst, Rgba src) {
    const float a = src.a + dst.a * (1 - src.a);
    if (a <= 0) return {0, 0, 0, 0};
    auto mix = [&](float s, float d) { return (s * src.a + d * dst.a * (1 - src.a)) / a; };
    return {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), a};
}

float roundedBox(float x, float y, float cx, float cy, float hx, float hy, float r) {
    const float qx = std::fabs(x - cx) - hx + r, qy = std::fabs(y - cy) - hy + r;
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - r;  // < 0 inside
}

bool inBox(float x, float y, float x0, float y0, float x1, float y1) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }

Rgba sample(float x, float y) {
    if (roundedBox(x, y, 0.5f, 0.5f, 0.5f, 0.5f, 0.2f) > 0) return {0, 0, 0, 0};
    // The sky: deep violet overhead to a hot pink horizon at y = 0.6.
    const float horizon = 0.6f;
    Rgba c;
    if (y < horizon) {
        const float t = y / horizon;
        c = {0.08f + 0.75f * t, 0.04f + 0.22f * t, 0.25f + 0.2f * t, 1};
    } else {
        c = {0.1f, 0.06f, 0.18f, 1};
    }
    // The sun on the horizon, cut by dark bands.
    const float sunD = std::hypot(x - 0.5f, y - 0.46f);
    if (sunD < 0.3f && y < horizon) {
        const bool band = y > 0.36f && std::fmod((y - 0.36f) * 40.0f, 2.0f) < 0.7f;
        if (!band) c = over(c, {1.0f, 0.62f + 0.5f * (0.5f - y), 0.3f, 1});
    }
    // The road: a wedge from the horizon to the bottom edge, with four yellow lines.
    if (y >= horizon) {
        const float t = (y - horizon) / (1 - horizon);
        const float half = 0.04f + 0.5f * t;
        if (std::fabs(x - 0.5f) < half) c = {0.16f, 0.14f, 0.22f, 1};
        for (float lane : {-1.0f, -1.0f / 3, 1.0f / 3, 1.0f}) {
            const float lx = 0.5f + lane * half;
            const float w = 0.004f + 0.014f * t;
            if (std::fabs(x - lx) < w) c = {1.0f, 0.82f, 0.2f, 1};
        }
    }
    // The bulldog's face, blocky like the game's dogs: ears, head, muzzle, eyes, nose.
    const Rgba brown{0.62f, 0.36f, 0.2f, 1}, dark{0.42f, 0.22f, 0.12f, 1}, white{0.95f, 0.93f, 0.9f, 1},
        black{0.06f, 0.04f, 0.06f, 1};
    // Rose ears folded out at the top corners, a broad head, jowls wider than the head.
    if (roundedBox(x, y, 0.27f, 0.47f, 0.07f, 0.045f, 0.02f) < 0 || roundedBox(x, y, 0.73f, 0.47f, 0.07f, 0.045f, 0.02f) < 0)
        c = dark;
    if (roundedBox(x, y, 0.5f, 0.64f, 0.22f, 0.17f, 0.06f) < 0) c = brown;
    if (roundedBox(x, y, 0.5f, 0.75f, 0.2f, 0.08f, 0.06f) < 0) c = white;
    if (std::hypot(x - 0.41f, y - 0.6f) < 0.032f || std::hypot(x - 0.59f, y - 0.6f) < 0.032f) c = black;
    if (roundedBox(x, y, 0.5f, 0.69f, 0.06f, 0.035f, 0.025f) < 0) c = black;
    if (inBox(x, y, 0.44f, 0.8f, 0.46f, 0.83f) || inBox(x, y, 0.54f, 0.8f, 0.56f, 0.83f)) c = white;  // the underbite
    if (inBox(x, y, 0.38f, 0.785f, 0.62f, 0.8f)) c = dark;
    return c;
}

}  // namespace

std::vector<std::uint8_t> paintAppIcon(int size) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(size) * size * 4, 0);
    if (size <= 0) return px;
    constexpr int kSamples = 4;
    for (int py = 0; py < size; ++py)
        for (int pxl = 0; pxl < size; ++pxl) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const float x = (static_cast<float>(pxl) + (static_cast<float>(sx) + 0.5f) / kSamples) / static_cast<float>(size);
                    const float y = (static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / kSamples) / static_cast<float>(size);
                    const Rgba c = sample(x, y);
                    // Premultiplied, so that the rounded edge fades rather than darkens.
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            const std::size_t i = (static_cast<std::size_t>(py) * size + pxl) * 4;
            auto byte = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
            const float n = kSamples * kSamples;
            px[i + 3] = byte(a / n);
            if (a > 0) {
                px[i + 0] = byte(r / a);
                px[i + 1] = byte(g / a);
                px[i + 2] = byte(b / a);
            }
        }
    return px;
}

}  // namespace lh
