/*
 * Moves the shot forward each frame and passes its first wall or bomb hit to the WallController
 * above the struck object.
 */
#include "run/LaserController.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Scene.h"
#include "run/RoadGenerator.h"
#include "run/WallController.h"

namespace lh {

void LaserController::start() {
    scene().destroy(&gameObject(), kLifeSeconds);
}

void LaserController::update() {
    RoadGenerator* road = RoadGenerator::instance();
    const float speed = road ? road->speed : 0;
    // On a moving road the shot matches its speed, so the two close at twice that speed.
    const float v = speed == 0 ? kStillRoadSpeed : speed;
    transform().translate(Vec3(0, 0, v * engine().time().deltaTime()));
}

void LaserController::onContactEnter(Collider& other) {
    // Destruction is only requested, so another contact can still arrive before the object is
    // gone.
    if (gameObject().destroyRequested()) return;  // one hit per shot
    GameObject& body = other.gameObject();
    const bool wall = body.compareTag("Wall");
    const bool bomb = body.compareTag("Bomb");
    if (!wall && !bomb) return;
    if (auto* wc = body.getComponentInParent<WallController>()) {
        if (wall)
            wc->destroyWall();
        else
            wc->bombBoom();
    }
    // The shot is spent even when no WallController was found.
    scene().destroy(&gameObject());
}

}  // namespace lh
