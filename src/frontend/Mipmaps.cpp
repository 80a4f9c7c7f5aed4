#include "frontend/Mipmaps.h"

#include <algorithm>

#include "frontend/Gl.h"

namespace lh {

std::vector<std::uint8_t> halveLevel(const std::uint8_t* pixels, int w, int h, int channels) {
    const int nw = std::max(w / 2, 1), nh = std::max(h / 2, 1);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(nw) * nh * channels);
    auto at = [&](int x, int y, int c) {
        return static_cast<unsigned>(pixels[(static_cast<std::size_t>(std::min(y, h - 1)) * w + std::min(x, w - 1)) *
                                                 channels +
                                             c]);
    };
    for (int y = 0; y < nh; ++y)
        for (int x = 0; x < nw; ++x)
            for (int c = 0; c < channels; ++c) {
                const unsigned sum = at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) + at(2 * x, 2 * y + 1, c) +
                                     at(2 * x + 1, 2 * y + 1, c);
                out[(static_cast<std::size_t>(y) * nw + x) * channels + c] = static_cast<std::uint8_t>((sum + 2) / 4);
            }
    return out;
}

void uploadMipmapped(int internalFormat, unsigned format, int w, int h, int channels, const std::uint8_t* pixels) {
    // Small levels have rows of any length.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Told the whole chain is coming, the driver makes room for it at once; otherwise it makes
    // room for the first level alone and moves it into a new home when the second arrives,
    // both held at the same moment (a 1.9 MB picture sheet then takes 4.4 MB).
    int levels = 1;
    for (int cw = w, ch = h; cw > 1 || ch > 1; cw = std::max(cw / 2, 1), ch = std::max(ch / 2, 1)) ++levels;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, w, h, 0, format, GL_UNSIGNED_BYTE, pixels);
    std::vector<std::uint8_t> level;
    const std::uint8_t* src = pixels;
    for (int lv = 1; w > 1 || h > 1; ++lv) {
        level = halveLevel(src, w, h, channels);
        w = std::max(w / 2, 1);
        h = std::max(h / 2, 1);
        glTexImage2D(GL_TEXTURE_2D, lv, internalFormat, w, h, 0, format, GL_UNSIGNED_BYTE, level.data());
        src = level.data();
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

}  // namespace lh
