// The menu side of the scene: the main menu place, the upgrade-store spot and the pet-shop spot,
// the start-menu board and the best-score board (world canvases), the end-of-run board, the
// camera with one view per screen trigger, the stroking area and the drag-to-turn rotor. Not a
// component: it keeps the camera's controller alive with the scene.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "platform/Math.h"

namespace lh {

class AnimatorController;
class CanvasManager;
class GameManager;
class Scene;

class MenuContent {
public:
    void build(Scene& scene, CanvasManager& canvas, GameManager& game);

    // The camera's views, one per trigger; the camera flies to a view when its trigger is set.
    static std::shared_ptr<AnimatorController> makeCameraController();

    // Where the camera stands for a screen trigger and the point it looks at, so that a screen's
    // set can be laid out in its view.
    struct CameraView {
        Vec3 position;
        Vec3 target;
    };
    static std::optional<CameraView> cameraView(std::string_view trigger);

private:
    std::shared_ptr<AnimatorController> m_cameraController;
};

}  // namespace lh
