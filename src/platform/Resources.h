// Sprite sheets by resource path ("Images/icons", "Images/devices"). Content code registers a
// sheet's sprite names in order; the game loads them by path and picks them by index; the
// frontend paints each picture from the sheet path and index. No lifecycle calls.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lh {

// One picture of a sheet. Shared and immutable: images hold it, the sheet keeps it alive.
struct Sprite {
    std::string sheet;  // resource path of its sheet
    int index = 0;      // position in the sheet
    std::string name;
    float width = 128;   // natural size in reference pixels (images may stretch it)
    float height = 128;
};

using SpriteRef = std::shared_ptr<const Sprite>;

class Resources {
public:
    Resources() = default;

    // Registers (or replaces) a sheet: one sprite per name, in order. Sprites handed out from
    // a replaced sheet stay valid; they are simply no longer listed.
    void registerSheet(std::string path, const std::vector<std::string>& names, float width = 128,
                       float height = 128);
    bool hasSheet(std::string_view path) const;

    // Every sprite under a path, in sheet order; empty for an unknown path.
    std::vector<SpriteRef> loadAll(std::string_view path) const;
    // One sprite by index or by name; null when there is none.
    SpriteRef sprite(std::string_view path, int index) const;
    SpriteRef find(std::string_view path, std::string_view name) const;

    // The registered sheet paths, in registration order (the frontend paints each).
    std::vector<std::string> sheetPaths() const;

private:
    struct Sheet {
        std::string path;
        std::vector<SpriteRef> sprites;
    };
    const Sheet* sheet(std::string_view path) const;
    std::vector<Sheet> m_sheets;
};

}  // namespace lh
