// Assembles the game's one scene from the content data (data/*.json): pools, managers,
// canvas, road, dogs, camera. A data file that is missing, malformed or inconsistent makes it
// return false with a message naming the file and the field, before anything is saved.
#pragma once

#include <string>

namespace lh {

class Engine;

// `dataDir` holds the content files; empty means the folder findContentDir() finds.
bool buildGameScene(Engine& engine, const std::string& dataDir, std::string& error);

// The folder the content files are read from by default ("" when none is found).
std::string defaultContentDir();

}  // namespace lh
