/*
 * Keeps the contact volume at the moving body's position plus an offset that awake() picks by
 * breed; the offset is added in world axes, so turning the dog does not swing it.
 */
#include "dog/DogColliderController.h"

#include "devices/CustomDog.h"
#include "dog/DogController.h"
#include "platform/Animator.h"
#include "platform/GameObject.h"

namespace lh {

void DogColliderController::awake() {
    animator = gameObject().getComponent<Animator>();
    CustomDog* c = dog ? dog->gameObject().getComponent<CustomDog>() : nullptr;
    if (c && c->nameId == "Dachshund") delta = Vec3(0, 0, 2);
}

void DogColliderController::update() {
    if (!dog || !dog->movableTransform) return;
    transform().setPosition(dog->movableTransform->position() + delta);
    transform().setRotation(identityQuat());
}

}  // namespace lh
