// The game state as one JSON object on one line: what `dump` and --state-json print, and what
// tools outside the game read. One section writer per part of the state; fields are only ever
// added, never renamed, so old tools keep working.
#pragma once

#include <cstddef>
#include <string>

namespace lh {

class Engine;

class StateDump {
public:
    // One line, no trailing newline.
    static std::string line(Engine& engine);
    // The newest analytics events a line lists.
    static constexpr std::size_t kMaxAnalytics = 100;
};

}  // namespace lh
