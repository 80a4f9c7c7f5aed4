// Textures painted in code by name and uploaded once: the road, building windows, bricks,
// hazard stripes, a neon grid, noise, a soft glow for particles, a checker for anything
// unnamed. No image files. No lifecycle calls; the scene renderer owns it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lh {

class TextureLibrary {
public:
    static constexpr int kSize = 128;

    TextureLibrary() = default;
    ~TextureLibrary();
    TextureLibrary(const TextureLibrary&) = delete;
    TextureLibrary& operator=(const TextureLibrary&) = delete;

    // kSize × kSize RGBA pixels for a name; unknown names get a soft checker.
    static std::vector<std::uint8_t> paint(std::string_view name);

    // The uploaded texture (repeating, mipmapped), painted on first use.
    unsigned get(std::string_view name);

private:
    struct Entry {
        std::string name;
        unsigned id;
    };
    std::vector<Entry> m_entries;
};

}  // namespace lh
