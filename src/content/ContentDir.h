// Where the game's content files (data/*.json) are found at run time, so that a moved or
// installed binary runs with the source tree gone. In order: the --content-dir option (which,
// when given, is the only place looked at), the LANEHOUND_CONTENT variable, the folder "data"
// next to the executable, "../share/lanehound" from the executable's folder (an installed
// tree moved as a whole) and the share/lanehound of the prefix the game was built for. A
// folder counts when it holds dogs.json.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lh {

struct ContentSearch {
    std::optional<std::string> dir;  // the folder found
    std::vector<std::string> looked;  // every place tried, in order, each with why it was left
    // "no content folder found (looked in: ...)", naming every place tried.
    std::string error() const;
};

// `option` is the --content-dir value ("" when not given).
ContentSearch findContentDir(const std::string& option);

// The folder of the running executable ("" when the system cannot tell).
std::string executableDir();

}  // namespace lh
