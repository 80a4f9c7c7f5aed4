/*
 * Moves the object along negative z by road speed times frame time; without a road it stays put.
 */
#include "run/FireExplosionController.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "run/RoadGenerator.h"

namespace lh {

void FireExplosionController::update() {
    RoadGenerator* road = RoadGenerator::instance();
    const float speed = road ? road->speed : 0;
    transform().translate(Vec3(0, 0, -speed * engine().time().deltaTime()));
}

}  // namespace lh
