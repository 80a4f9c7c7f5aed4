// Where the interface font is found at run time: the LH_FONT_PATH variable, a fonts/ folder in
// the content folder (a package may ship its own copy), the path of Debian's DejaVu Sans, then
// whatever fontconfig offers for "DejaVu Sans" and at last for "sans-serif". A file counts when
// it can be read. No lifecycle calls; the UI renderer asks once at start-up.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lh {

struct FontSearch {
    std::optional<std::string> path;
    std::vector<std::string> looked;  // every place tried, in order
    // "no font found (looked in: ...)".
    std::string error() const;
};

FontSearch findFont(const std::string& contentDir);

// fontconfig's best file for a pattern ("DejaVu Sans"), "" when it has none.
std::string fontconfigMatch(const char* pattern);

}  // namespace lh
