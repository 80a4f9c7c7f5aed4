// The interface font: DejaVu Sans baked once with stb_truetype into a single-channel atlas
// texture (ASCII, Latin-1, Latin Extended-A and a few symbols), with the metrics to lay out a
// line at any size. No lifecycle calls: the UI renderer loads it after the GL context exists.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lh {

class FontAtlas {
public:
    // Glyphs are baked at this pixel height; drawing scales the quads.
    static constexpr float kBakeSize = 56;
    static constexpr int kAtlasSize = 1024;  // width; the height is half of it when the glyphs fit

    struct Glyph {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // quad relative to the pen, y down, bake pixels
        float s0 = 0, t0 = 0, s1 = 0, t1 = 0;  // atlas coordinates
        float advance = 0;
        bool present = false;
    };

    // Reads and bakes the font; false with a reason when the file is missing or unusable.
    bool load(const std::string& path, std::string& error);
    // Uploads the atlas as a texture (needs a current GL context) and lets go of its pixels.
    void upload();
    unsigned texture() const { return m_texture; }

    // The glyph of a code point; unknown ones map to '?'.
    const Glyph& glyph(std::uint32_t codepoint) const;
    float ascent() const { return m_ascent; }    // bake pixels above the baseline
    float descent() const { return m_descent; }  // below, positive
    float lineGap() const { return m_lineGap; }

    // Width in pixels of one line of UTF-8 text drawn at `size` pixels.
    float measure(std::string_view utf8, float size) const;

    // Next code point of a UTF-8 string; malformed bytes read as U+FFFD and move one byte.
    static std::uint32_t nextCodepoint(std::string_view s, std::size_t& i);

    // The baked coverage, kAtlasSize × height() bytes, rows top-down; empty after upload().
    const std::vector<std::uint8_t>& pixels() const { return m_pixels; }
    int height() const { return m_height; }

private:
    struct Range {
        std::uint32_t first;
        std::uint32_t count;
        std::size_t glyphBase;
    };
    std::vector<Glyph> m_glyphs;
    std::vector<Range> m_ranges;
    std::vector<std::uint8_t> m_pixels;
    float m_ascent = 0, m_descent = 0, m_lineGap = 0;
    int m_height = kAtlasSize;
    unsigned m_texture = 0;
};

}  // namespace lh
