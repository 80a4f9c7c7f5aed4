// Plays a sprite sheet of columns × rows frames on the shared material of its renderer, one
// frame per 1/framesPerSecond seconds of game time (pause holds it). Lifecycle: awake() sets
// the texture scale; onEnable() starts the tiling routine.
#pragma once

#include "platform/Component.h"
#include "platform/Routine.h"

namespace lh {

class Renderer;

class TextureSheetAnimation : public Component {
public:
    int columns = 2;
    int rows = 2;
    float framesPerSecond = 10;
    int index = 0;
    Renderer* renderer = nullptr;

    void showFrame(int frameIndex);

protected:
    void awake() override;
    void onEnable() override;

private:
    Routine updateTiling();
};

}  // namespace lh
