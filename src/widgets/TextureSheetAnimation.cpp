#include "widgets/TextureSheetAnimation.h"

#include "platform/GameObject.h"
#include "platform/Render.h"

namespace lh {

void TextureSheetAnimation::awake() {
    renderer = gameObject().getComponent<Renderer>();
    if (renderer && renderer->sharedMaterial() && columns > 0 && rows > 0)
        renderer->sharedMaterial()->textureScale = Vec2(1.0f / columns, 1.0f / rows);
}

void TextureSheetAnimation::onEnable() {
    // Routines run only on a live component, and disabling ends them: (re)start here so the
    // sheet plays whenever it is shown.
    startRoutine(updateTiling());
}

void TextureSheetAnimation::showFrame(int frameIndex) {
    if (!renderer || !renderer->sharedMaterial() || columns <= 0 || rows <= 0) return;
    const int column = frameIndex % columns;
    const int row = frameIndex / columns;
    renderer->sharedMaterial()->textureOffset =
        Vec2(static_cast<float>(column) / columns, static_cast<float>(row) / rows);
}

Routine TextureSheetAnimation::updateTiling() {
    // A sheet without frames or a rate of 0 would spin without waiting; it simply stays put.
    if (columns <= 0 || rows <= 0 || !(framesPerSecond > 0)) co_return;
    for (;;) {
        index = index + 1 < columns * rows ? index + 1 : 0;
        showFrame(index);
        co_await WaitGameSeconds{1.0f / framesPerSecond};
    }
}

}  // namespace lh
