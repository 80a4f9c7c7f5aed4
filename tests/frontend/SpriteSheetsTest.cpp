// The pictures painted for the game's sprite sheets: one distinct picture per index, in the
// order the game picks them, and interface elements matched to pictures by their names.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/SpriteSheets.h"

namespace lh {
namespace {

// Fraction of the cell the picture covers solidly (its soft halo does not count).
float coverage(const std::vector<std::uint8_t>& px) {
    std::size_t n = 0;
    for (std::size_t i = 3; i < px.size(); i += 4) n += px[i] > 230;
    return static_cast<float>(n) / static_cast<float>(px.size() / 4);
}

TEST(SpriteSheets, EverySheetPictureIsDrawnAndDistinct) {
    for (const char* sheet : {"Images/icons", "Images/devices"}) {
        const int n = SpriteSheets::count(sheet);
        ASSERT_GT(n, 0) << sheet;
        std::vector<std::vector<std::uint8_t>> pictures;
        for (int i = 0; i < n; ++i) {
            pictures.push_back(SpriteSheets::paint(sheet, i));
            ASSERT_EQ(pictures.back().size(),
                      static_cast<std::size_t>(SpriteSheets::kCell * SpriteSheets::kCell * 4));
            const float c = coverage(pictures.back());
            EXPECT_GT(c, 0.08f) << sheet << " " << i;  // something readable
            EXPECT_LT(c, 0.95f) << sheet << " " << i;  // a shape, not a filled square
        }
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j)
                EXPECT_NE(pictures[i], pictures[j]) << sheet << " " << i << " and " << j;
        EXPECT_TRUE(SpriteSheets::paint(sheet, n).empty());
        EXPECT_TRUE(SpriteSheets::paint(sheet, -1).empty());
    }
    EXPECT_EQ(SpriteSheets::count("Images/unknown"), 0);
    // The window icons and the cyber-box cards keep the game's order.
    EXPECT_EQ(SpriteSheets::count("Images/icons"), 6);
    EXPECT_EQ(SpriteSheets::count("Images/devices"), 5);
}

TEST(SpriteSheets, ElementNamesFindTheirPictures) {
    struct Case {
        const char* element;
        const char* picture;  // nullptr: none
    } cases[] = {
        {"coinsIcon", "coin"},  {"diamondsIcon", "diamond"}, {"curScoreIcon", "paw"},
        {"btn_PAUSE", "pause"}, {"shieldIcon", "shield"},    {"bestScoreValueImg", "paw"},
        {"graffiti", nullptr},
    };
    for (const Case& c : cases) {
        const int want = c.picture ? SpriteSheets::namedIndex(c.picture) : -1;
        EXPECT_EQ(SpriteSheets::pictureFor(c.element), want) << c.element;
    }
}

}  // namespace
}  // namespace lh
