/*
 * Paints square tiling patterns and a soft glow from plain arithmetic and hands them out as OpenGL
 * textures by name. A call to get first searches m_entries; on a miss it has paint compute the
 * pixels, uploads them and stores the id under that name. The patterns in paint are small
 * functions of the pixel position that fill runs over the whole square, with rnd as the source of
 * variation. As rnd depends only on its arguments, a name gives the same picture each time.
 */
#include "frontend/TextureLibrary.h"

#include <algorithm>
#include <cmath>

#include "frontend/Gl.h"
#include "frontend/Mipmaps.h"

namespace lh {

namespace {

struct Rgb {
    float r, g, b;
};

// Mixes the bits so that neighbouring inputs give unrelated results. The arithmetic is unsigned,
// where overflow wraps by definition.
std::uint32_t hash(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}
// Gives a fixed value from 0 to 1, both included, for a position. Another salt gives another
// pattern over the same positions.
float rnd(int x, int y, int salt = 0) {
    const auto ux = static_cast<std::uint32_t>(x), uy = static_cast<std::uint32_t>(y),
               us = static_cast<std::uint32_t>(salt);
    return static_cast<float>(hash(ux * 73856093u ^ uy * 19349663u ^ us * 83492791u) & 0xFFFF) / 65535.0f;
}

// Calls f for each pixel, top row of the array first. f returns the colour and may lower a, which
// starts opaque; values outside 0..1 are clamped.
template <class F>
std::vector<std::uint8_t> fill(F&& f) {
    const int n = TextureLibrary::kSize;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(n) * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float a = 1;
            const Rgb c = f(x, y, a);
            std::uint8_t* p = &px[(static_cast<std::size_t>(y) * n + x) * 4];
            p[0] = static_cast<std::uint8_t>(std::clamp(c.r, 0.0f, 1.0f) * 255);
            p[1] = static_cast<std::uint8_t>(std::clamp(c.g, 0.0f, 1.0f) * 255);
            p[2] = static_cast<std::uint8_t>(std::clamp(c.b, 0.0f, 1.0f) * 255);
            p[3] = static_cast<std::uint8_t>(std::clamp(a, 0.0f, 1.0f) * 255);
        }
    return px;
}

}  // namespace

TextureLibrary::~TextureLibrary() {
    // Needs the OpenGL context that made the textures to be current still.
    for (const Entry& e : m_entries) glDeleteTextures(1, &e.id);
}

// Makes no OpenGL calls. Names must match exactly, and an unknown one gets the checkerboard at the
// end instead of an error.
std::vector<std::uint8_t> TextureLibrary::paint(std::string_view name) {
    constexpr int n = kSize;
    if (name == "road" || name == "asphalt") {
        // Dark asphalt with grain and dashed lane lines at a third and two thirds across.
        return fill([](int x, int y, float&) {
            const float g = 0.10f + 0.05f * rnd(x, y);
            Rgb c{g * 0.9f, g * 0.9f, g * 1.15f};
            const int lane1 = n / 3, lane2 = 2 * n / 3;
            // 18 rows of paint and 14 of gap, repeating every 32 rows.
            const bool dash = (y % 32) < 18;
            if (dash && (std::abs(x - lane1) <= 1 || std::abs(x - lane2) <= 1)) c = {0.85f, 0.85f, 0.9f};
            // The yellow edge lines, three pixels wide on each side, are set last and win over a
            // dash.
            if (x <= 2 || x >= n - 3) c = {0.95f, 0.75f, 0.2f};
            return c;
        });
    }
    if (name == "windows" || name == "building") {
        // A facade: dark panels with a grid of windows, some lit warm, some neon.
        return fill([](int x, int y, float&) {
            const int cx = x / 16, cy = y / 16, lx = x % 16, ly = y % 16;
            Rgb c{0.06f, 0.05f, 0.10f};
            if (lx >= 4 && lx < 12 && ly >= 4 && ly < 13) {
                // The cell's position is hashed, not the pixel's, so a window has one colour
                // throughout. About 35% are dark, 35% warm, 15% cyan and 15% pink.
                const float r = rnd(cx, cy, 7);
                if (r < 0.35f)
                    c = {0.10f, 0.12f, 0.20f};
                else if (r < 0.7f)
                    c = {1.0f, 0.78f, 0.45f};
                else if (r < 0.85f)
                    c = {0.3f, 0.9f, 1.0f};
                else
                    c = {1.0f, 0.35f, 0.8f};
            }
            return c;
        });
    }
    if (name == "brick" || name == "bricks") {
        return fill([](int x, int y, float&) {
            const int row = y / 16;
            // Odd rows shift by half a brick: in row 1 the joint falls at x = 16, where (16 + 16)
            // % 32 is 0.
            const int off = (row % 2) * 16;
            const bool mortar = (y % 16) < 2 || ((x + off) % 32) < 2;
            const float v = 0.8f + 0.2f * rnd((x + off) / 32, row, 3);
            return mortar ? Rgb{0.25f, 0.22f, 0.25f} : Rgb{0.62f * v, 0.22f * v, 0.20f * v};
        });
    }
    if (name == "hazard" || name == "stripes" || name == "warning") {
        return fill([](int x, int y, float&) {
            // The diagonal stripes repeat every 32 pixels, so they join across tiles when kSize is
            // a multiple of 32.
            const bool s = ((x + y) / 16) % 2 == 0;
            return s ? Rgb{1.0f, 0.8f, 0.1f} : Rgb{0.08f, 0.08f, 0.1f};
        });
    }
    if (name == "grid" || name == "neon") {
        return fill([](int x, int y, float&) {
            const bool line = (x % 32) < 2 || (y % 32) < 2;
            return line ? Rgb{0.2f, 0.95f, 1.0f} : Rgb{0.05f, 0.03f, 0.12f};
        });
    }
    if (name == "noise") {
        return fill([](int x, int y, float&) {
            // Mixes fine grain with grain in blocks of 4 by 4 pixels; the result stays within 0.6
            // to 1.
            const float v = 0.6f + 0.4f * (0.5f * rnd(x, y) + 0.5f * rnd(x / 4, y / 4, 1));
            return Rgb{v, v, v};
        });
    }
    if (name == "glow" || name == "particle" || name == "spark") {
        // White with a soft round falloff in alpha: billboards blend to nothing at the rim.
        return fill([](int x, int y, float& a) {
            const float dx = (static_cast<float>(x) + 0.5f) / n * 2 - 1,
                        dy = (static_cast<float>(y) + 0.5f) / n * 2 - 1;
            const float d = std::sqrt(dx * dx + dy * dy);
            // The max keeps the base from going negative in the corners, where d exceeds 1 and pow
            // would give NaN. Halfway out alpha is 0.5 to the power 1.6, about 0.33.
            a = std::pow(std::max(0.0f, 1 - d), 1.6f);
            return Rgb{1, 1, 1};
        });
    }
    if (name == "white") return fill([](int, int, float&) { return Rgb{1, 1, 1}; });
    return fill([](int x, int y, float&) {
        const bool c = ((x / 16) + (y / 16)) % 2 == 0;
        return c ? Rgb{0.9f, 0.9f, 0.95f} : Rgb{0.7f, 0.7f, 0.78f};
    });
}

// Entries go by the name asked for, so "road" and "asphalt" get a texture each though their pixels
// are equal. The library keeps ownership of the id and deletes it in its destructor.
unsigned TextureLibrary::get(std::string_view name) {
    for (const Entry& e : m_entries)
        if (e.name == name) return e.id;
    const std::vector<std::uint8_t> px = paint(name);
    unsigned id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    uploadMipmapped(GL_RGBA8, GL_RGBA, kSize, kSize, 4, px.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The patterns repeat across a surface, while the glow is a single spot and is clamped. These
    // names must be the same as those of the glow branch in paint.
    const GLint wrap =
        (name == "glow" || name == "particle" || name == "spark") ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    m_entries.push_back({std::string(name), id});
    return id;
}

}  // namespace lh
