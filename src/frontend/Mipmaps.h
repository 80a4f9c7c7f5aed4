// Textures uploaded with their smaller levels made here: each level the box average of the one
// above (2 × 2 texels, an odd last row or column repeated). The driver's own mipmap generation
// is a draw on a software rasteriser, whose first use compiles its shaders while the player
// waits for the first frame (about 90 ms); this costs a millisecond or two. No lifecycle calls.
#pragma once

#include <cstdint>
#include <vector>

namespace lh {

// The next level of a `w` × `h` picture of `channels` bytes a texel (half the size, at least 1).
std::vector<std::uint8_t> halveLevel(const std::uint8_t* pixels, int w, int h, int channels);

// Uploads `pixels` and all its smaller levels down to 1 × 1 into the bound 2D texture, with the
// given internal format and pixel format (one byte a channel).
void uploadMipmapped(int internalFormat, unsigned format, int w, int h, int channels, const std::uint8_t* pixels);

}  // namespace lh
