#include "run/ShieldIconController.h"

#include "dog/DogController.h"
#include "dog/SwipeController.h"
#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "run/PoolObject.h"

namespace lh {

void ShieldIconController::start() {
    if (auto* anim = gameObject().getComponent<Animator>())
        anim->setInteger("start", engine().random().range(0, 3));
}

void ShieldIconController::onContactEnter(Collider& other) {
    GameObject& body = other.gameObject();
    if (body.compareTag("Player")) {
        scene().destroy(&gameObject());
        if (DogController* dog = body.getComponentInParent<DogController>()) dog->createShield();
        return;
    }
    if (body.compareTag("Laser") || body.compareTag("HitboxDestroyer") || body.compareTag("TutorialHitbox"))
        return;
    // It clears what it meets on the road in a run. A run that ends beside it leaves it where
    // it is, and the menu's own objects (the stroking area, the cyber box crate) come on
    // around it: those are not the road's to clear.
    SwipeController* sc = SwipeController::instance();
    if (!sc || !sc->enabled()) return;
    // An item of a pooled set is only switched off: destroying it would take it out of that
    // set for every later run.
    if (body.getComponentInParent<PoolObject>())
        body.setActive(false);
    else
        scene().destroy(&body);
}

}  // namespace lh
