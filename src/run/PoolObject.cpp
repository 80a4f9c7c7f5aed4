#include "run/PoolObject.h"

#include "platform/GameObject.h"

namespace lh {

void PoolObject::returnToPool() {
    gameObject().setActive(false);
}

void PoolObject::onEnable() {
    // Direct children only: deeper descendants keep whatever state they were left in.
    for (GameObject* child : gameObject().children()) child->setActive(true);
}

}  // namespace lh
