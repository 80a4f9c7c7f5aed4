/*
 * Tries candidate font paths in a fixed order and stops at the first that passes the extension and
 * open tests. Failed tries are noted with their reason, so error() can list them when path stays
 * empty. Nothing is cached: another findFont call searches again.
 */
#include "frontend/FontFinder.h"

#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif

#include <cstdio>
#include <cstdlib>

namespace lh {

namespace {

constexpr const char* kDebianFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Only opening is tested, so FontAtlas::load can still reject the contents.
bool readable(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

}  // namespace

std::string FontSearch::error() const {
    std::string out = "no font found (looked in: ";
    for (std::size_t i = 0; i < looked.size(); ++i) {
        if (i) out += "; ";
        out += looked[i];
    }
    return out + ")";
}

std::string fontconfigMatch(const char* pattern) {
#ifdef __EMSCRIPTEN__
    // A page has no system fonts to ask for: its font comes with the content (fonts/).
    (void)pattern;
    return {};
#else
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return {};
    std::string out;
    if (FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern))) {
        // Both substitutions have to run before FcFontMatch, which expects a completed pattern.
        FcConfigSubstitute(config, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(config, pat, &result)) {
            FcChar8* file = nullptr;
            // The string belongs to the matched pattern, so it is copied before that pattern is
            // destroyed.
            if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
                out = reinterpret_cast<const char*>(file);
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pat);
    }
    FcConfigDestroy(config);
    return out;
#endif
}

FontSearch findFont(const std::string& contentDir) {
    FontSearch s;
    auto tryPath = [&s](const std::string& label, const std::string& path) {
        // The atlas reads TrueType outlines; fontconfig may also offer bitmap or Type 1 files.
        const bool ttf = path.size() > 4 && (path.compare(path.size() - 4, 4, ".ttf") == 0 ||
                                             path.compare(path.size() - 4, 4, ".otf") == 0);
        if (ttf && readable(path)) {
            s.path = path;
            return true;
        }
        s.looked.push_back(label + path + (ttf ? " (cannot be read)" : " (not a TrueType file)"));
        return false;
    };
    // An unusable path here is noted and the search goes on; an empty variable counts as unset.
    if (const char* env = std::getenv("LH_FONT_PATH"); env && *env) {
        if (tryPath("LH_FONT_PATH=", env)) return s;
    }
    // Without the emptiness test, an empty folder would turn into the absolute path
    // /fonts/DejaVuSans.ttf.
    if (!contentDir.empty() && tryPath("", contentDir + "/fonts/DejaVuSans.ttf")) return s;
    if (tryPath("", kDebianFont)) return s;
    // fontconfig may answer with a substitute family, so the first pattern can already yield
    // another font; the second helps when that answer is missing or unusable.
    for (const char* pattern : {"DejaVu Sans", "sans-serif"}) {
        const std::string found = fontconfigMatch(pattern);
        if (found.empty()) {
            s.looked.push_back(std::string("fontconfig '") + pattern + "' (no match)");
            continue;
        }
        if (tryPath(std::string("fontconfig '") + pattern + "': ", found)) return s;
    }
    return s;
}

}  // namespace lh
