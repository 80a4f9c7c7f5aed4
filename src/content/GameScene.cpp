#include "content/GameScene.h"

#include "platform/Engine.h"

namespace lh {

std::string defaultContentDir() { return LH_DATA_DIR; }

bool buildGameScene(Engine&, const std::string&, std::string&) {
    // The scene is assembled here as the game's parts arrive.
    return true;
}

}  // namespace lh
