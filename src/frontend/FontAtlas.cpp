/*
 * Rasterises a fixed set of code point ranges from a font file into one coverage bitmap and builds
 * the glyph table that text layout reads. A successful load has to come before upload, which sends
 * the bitmap to GL and frees it; glyph and measure use only the tables and need no GL context.
 * Text runs from nextCodepoint through glyph to an advance in bake pixels, which is scaled by size
 * / kBakeSize.
 */
#include "frontend/FontAtlas.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "frontend/Gl.h"
#include "frontend/Mipmaps.h"

namespace lh {

bool FontAtlas::load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open the font " + path;
        return false;
    }
    std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    // The emptiness test comes first because the offset lookup already reads the font's header.
    if (ttf.empty() || !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
        error = "not a usable font: " + path;
        return false;
    }
    const float scale = stbtt_ScaleForPixelHeight(&info, kBakeSize);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    m_ascent = static_cast<float>(asc) * scale;
    // stb_truetype reports the descent as a negative number, hence the sign change.
    m_descent = static_cast<float>(-desc) * scale;
    m_lineGap = static_cast<float>(gap) * scale;

    // Latin text, the arrows and shapes the interface uses for captions.
    static constexpr std::uint32_t ranges[][2] = {{32, 95},    {160, 224},  {0x2190, 4}, {0x2013, 2},
                                                  {0x2022, 1}, {0x2026, 1}, {0x2605, 2}, {0x25B6, 1},
                                                  {0x2665, 1}, {0x2713, 1}};
    // The glyphs fill the top 420 rows or so: half the square holds them, a texture half the
    // size. A font that needs more gets the whole square.
    for (const int height : {kAtlasSize / 2, kAtlasSize}) {
        m_height = height;
        m_pixels.assign(static_cast<std::size_t>(kAtlasSize) * height, 0);
        stbtt_pack_context pc;
        // Stride 0 means tightly packed rows, and the one pixel of padding keeps linear filtering
        // from picking up a neighbouring glyph at full size.
        if (!stbtt_PackBegin(&pc, m_pixels.data(), kAtlasSize, height, 0, 1, nullptr)) {
            error = "cannot start packing the font atlas";
            return false;
        }
        stbtt_PackSetOversampling(&pc, 1, 1);
        // A failed first try has already filled both tables, with t coordinates divided by the
        // smaller height, so the second starts afresh.
        m_glyphs.clear();
        m_ranges.clear();
        bool ok = true;
        for (const auto& r : ranges) {
            std::vector<stbtt_packedchar> packed(r[1]);
            if (!stbtt_PackFontRange(&pc, ttf.data(), 0, kBakeSize, static_cast<int>(r[0]),
                                     static_cast<int>(r[1]), packed.data()))
                ok = false;
            // The base is taken before this range's glyphs are appended. The first range has 95
            // glyphs, so the second starts at 95 and code point 161 is found at 95 + (161 - 160) =
            // 96.
            m_ranges.push_back({r[0], r[1], m_glyphs.size()});
            for (std::uint32_t i = 0; i < r[1]; ++i) {
                const stbtt_packedchar& p = packed[i];
                Glyph g;
                g.x0 = p.xoff;
                g.y0 = p.yoff;
                g.x1 = p.xoff2;
                g.y1 = p.yoff2;
                g.s0 = static_cast<float>(p.x0) / kAtlasSize;
                g.t0 = static_cast<float>(p.y0) / static_cast<float>(height);
                g.s1 = static_cast<float>(p.x1) / kAtlasSize;
                g.t1 = static_cast<float>(p.y1) / static_cast<float>(height);
                g.advance = p.xadvance;
                // Index 0 is the font's missing-glyph shape, so such entries count as absent and
                // fall back to '?'. Space is forced present so that it cannot turn into a question
                // mark.
                g.present = stbtt_FindGlyphIndex(&info, static_cast<int>(r[0] + i)) != 0 || r[0] + i == 32;
                m_glyphs.push_back(g);
            }
        }
        stbtt_PackEnd(&pc);
        if (ok) return true;
    }
    error = "the font atlas is too small for the glyphs";
    return false;
}

void FontAtlas::upload() {
    // A later upload reuses the same texture name.
    if (!m_texture) glGenTextures(1, &m_texture);
    glBindTexture(GL_TEXTURE_2D, m_texture);
    uploadMipmapped(GL_R8, GL_RED, kAtlasSize, m_height, 1, m_pixels.data());
    // The texture has them now: a fresh renderer (a lost context) loads the font anew.
    std::vector<std::uint8_t>().swap(m_pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

const FontAtlas::Glyph& FontAtlas::glyph(std::uint32_t cp) const {
    static const Glyph none;
    for (const Range& r : m_ranges)
        if (cp >= r.first && cp < r.first + r.count) {
            const Glyph& g = m_glyphs[r.glyphBase + (cp - r.first)];
            if (g.present) return g;
            break;
        }
    // Looking up '?' does not recurse again, so a font without one, or a call before load, ends at
    // the empty glyph with no advance.
    if (cp != '?' && !m_ranges.empty()) return glyph('?');
    return none;
}

// Adds up advances without kerning and scales once at the end: advances totalling 112 at size 28
// give 56. A newline is not special and is measured like any other code point outside the ranges.
float FontAtlas::measure(std::string_view s, float size) const {
    float w = 0;
    for (std::size_t i = 0; i < s.size();) w += glyph(nextCodepoint(s, i)).advance;
    return w * size / kBakeSize;
}

// The caller keeps i below s.size(). The lead byte sets the length, and cont checks the bounds, so
// a sequence cut off at the end is not read past it. Bytes C3 A9 give (3 << 6) | 0x29 = 0xE9 and
// move i by 2.
std::uint32_t FontAtlas::nextCodepoint(std::string_view s, std::size_t& i) {
    const auto b = static_cast<unsigned char>(s[i]);
    auto cont = [&](std::size_t k) {
        return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    };
    auto bits = [&](std::size_t k) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(s[i + k]) & 0x3F);
    };
    std::uint32_t cp = 0xFFFD;
    std::size_t len = 1;
    if (b < 0x80) {
        cp = b;
    } else if ((b & 0xE0) == 0xC0 && cont(1)) {
        cp = ((b & 0x1Fu) << 6) | bits(1);
        len = 2;
    } else if ((b & 0xF0) == 0xE0 && cont(1) && cont(2)) {
        cp = ((b & 0x0Fu) << 12) | (bits(1) << 6) | bits(2);
        len = 3;
    } else if ((b & 0xF8) == 0xF0 && cont(1) && cont(2) && cont(3)) {
        cp = ((b & 0x07u) << 18) | (bits(1) << 12) | (bits(2) << 6) | bits(3);
        len = 4;
    }
    i += len;
    return cp;
}

}  // namespace lh
