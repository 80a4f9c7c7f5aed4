// The picture sheets of the interface, painted in code as simple pictograms: "Images/icons"
// (window pictures: lessons done, crossroad done, warning, star, fashion helmet, first hit)
// and "Images/devices" (pliers, screwdriver, wrench, coin, diamond, the cyber-box cards), plus
// a few named pictures the interface uses (coin, diamond, shield, pause, ...). Each sheet is
// one RGBA texture of square cells. No lifecycle calls; the UI renderer owns it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace lh {

class SpriteSheets {
public:
    static constexpr int kCell = 128;

    struct Region {
        unsigned texture = 0;
        Vec2 uv0{0, 0}, uv1{1, 1};
    };

    // Pixels (kCell × kCell RGBA, rows top-down) of picture `index` of a sheet; empty when
    // the sheet has no such picture.
    static std::vector<std::uint8_t> paint(std::string_view sheet, int index);
    // Number of pictures in a sheet (0 for an unknown sheet).
    static int count(std::string_view sheet);

    // The texture region of a picture, painted and uploaded on first use; an unknown picture
    // gives an empty region (texture 0).
    Region region(std::string_view sheet, int index);
    // A named picture of the interface sheet ("coin", "diamond", "shield", "pause", ...).
    Region named(std::string_view name);
    // The picture of a sprite of the game: the window icons and the cyber-box cards by their
    // place in the sheet, anything else by its name; a plain rounded shape when nothing fits.
    Region forSprite(std::string_view sheet, int index, std::string_view name);

    ~SpriteSheets();

    // Index of a named picture in the "ui" sheet, -1 when unknown.
    static int namedIndex(std::string_view name);
    // The "ui" picture an element's name speaks of ("coinsIcon": the coin), -1 for none.
    static int pictureFor(std::string_view name);

private:
    struct Sheet {
        std::string name;
        unsigned texture = 0;
        int cells = 0;
    };
    const Sheet* sheet(std::string_view name);
    std::vector<Sheet> m_sheets;
};

}  // namespace lh
