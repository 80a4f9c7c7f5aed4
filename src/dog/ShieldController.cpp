#include "dog/ShieldController.h"

#include "dog/DogController.h"
#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace lh {

namespace {
const Vec3 kAboveBone{0, 2, 0};
}

void ShieldController::start() {
    animator = gameObject().getComponent<Animator>();
    followed = rootBone;
    startLifeTime = engine().time().time();
}

void ShieldController::update() {
    if (engine().time().time() - startLifeTime > lifeTime && animator) animator->setTrigger("hide");
}

void ShieldController::lateUpdate() {
    transform().setRotation(identityQuat());
    if (lockMove && followed) transform().setPosition(followed->position() + kAboveBone);
}

void ShieldController::onAnimationEvent(std::string_view name) {
    if (name == "destroy") destroy();
}

void ShieldController::destroy() {
    if (m_destroyed) return;
    m_destroyed = true;
    // Only this shield's own reference is cleared: with two shields up, the older one going
    // must not leave the newer one shown while hits count again.
    if (DogController* d = dog.get())
        if (d->shieldController.get() == this) d->shieldController.reset();
    scene().destroy(&gameObject());
}

}  // namespace lh
