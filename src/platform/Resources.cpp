/*
 * Keeps the sheets in a flat vector, where a sheet is found by a linear scan for an exactly equal
 * path. Lookups go through sheet() and turn an unknown path into false, an empty vector or null.
 */
#include "platform/Resources.h"

namespace lh {

void Resources::registerSheet(std::string path, const std::vector<std::string>& names, float width,
                              float height) {
    // Filled completely before m_sheets is touched, so a sheet is added or replaced as a whole.
    Sheet fresh;
    fresh.path = path;
    fresh.sprites.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        auto s = std::make_shared<Sprite>();
        s->sheet = path;
        s->index = static_cast<int>(i);
        s->name = names[i];
        s->width = width;
        s->height = height;
        fresh.sprites.push_back(std::move(s));
    }
    for (Sheet& sh : m_sheets) {
        if (sh.path == path) {
            // Assigning in place keeps paths unique and leaves the sheet at its old position in
            // sheetPaths().
            sh = std::move(fresh);
            return;
        }
    }
    m_sheets.push_back(std::move(fresh));
}

// The result points into m_sheets, so a later registerSheet() may invalidate it; use it at once
// and don't store it.
const Resources::Sheet* Resources::sheet(std::string_view path) const {
    for (const Sheet& sh : m_sheets)
        if (sh.path == path) return &sh;
    return nullptr;
}

bool Resources::hasSheet(std::string_view path) const { return sheet(path) != nullptr; }

std::vector<SpriteRef> Resources::loadAll(std::string_view path) const {
    const Sheet* sh = sheet(path);
    return sh ? sh->sprites : std::vector<SpriteRef>{};
}

SpriteRef Resources::sprite(std::string_view path, int index) const {
    const Sheet* sh = sheet(path);
    // With three sprites, 0 to 2 pass, while -1 and 3 give null.
    if (!sh || index < 0 || static_cast<std::size_t>(index) >= sh->sprites.size()) return nullptr;
    return sh->sprites[static_cast<std::size_t>(index)];
}

SpriteRef Resources::find(std::string_view path, std::string_view name) const {
    const Sheet* sh = sheet(path);
    if (!sh) return nullptr;
    // Names may repeat within a sheet; the first in sheet order wins.
    for (const SpriteRef& s : sh->sprites)
        if (s->name == name) return s;
    return nullptr;
}

std::vector<std::string> Resources::sheetPaths() const {
    std::vector<std::string> out;
    out.reserve(m_sheets.size());
    for (const Sheet& sh : m_sheets) out.push_back(sh.path);
    return out;
}

}  // namespace lh
