/*
 * Deactivates whatever touches the volume unless its tag is on the spared list.
 */
#include "run/HitboxDestroyer.h"

#include "platform/GameObject.h"
#include "platform/Physics.h"

namespace lh {

bool HitboxDestroyer::spares(const GameObject& body) {
    static const char* const kSpared[] = {"Laser",          "Player", "FireExplosion", "CrossRoad",
                                          "TutorialHitbox", "Shield", "Bomb"};
    for (const char* t : kSpared)
        if (body.compareTag(t)) return true;
    return false;
}

void HitboxDestroyer::onContactEnter(Collider& other) {
    GameObject& body = other.gameObject();
    // Only the touched object goes off, not its parent, so the rest of a set stays.
    if (!spares(body)) body.setActive(false);
}

}  // namespace lh
