// The game's icon, painted by our own code: a dusk sky with the low sun, the three-lane road
// running into it and the bulldog's face. The window shows it, and the build writes it as the
// PNG files the desktop's menus use (share/icons/hicolor/<size>/apps/lanehound.png). No
// lifecycle calls.
#pragma once

#include <cstdint>
#include <vector>

namespace lh {

// `size` × `size` pixels, RGBA, rows from the top; transparent outside the rounded square.
std::vector<std::uint8_t> paintAppIcon(int size);

}  // namespace lh
