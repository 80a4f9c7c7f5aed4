/*
 * Maps names to pools in static state shared by the whole program. initialize() has to run before
 * getObject(), which finds the part, takes a free copy from its pool, places it and activates it.
 */
#include "run/PoolManager.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Template.h"
#include "run/ObjectPooling.h"
#include "run/PoolObject.h"

namespace lh {

void PoolManager::initialize(std::vector<PoolPart> newPools) {
    s_pools = std::move(newPools);
    s_initialized = true;
    GameObject* parent = Engine::current().scene().createObject("Pool");
    s_objectsParent = parent;
    for (PoolPart& part : s_pools) {
        // The part stays in the list without a pool, and getObject() then returns null for it.
        if (!part.prefab) continue;
        part.pool = std::make_shared<ObjectPooling>();
        part.pool->initialize(part.count, *part.prefab, &parent->transform());
    }
}

GameObject* PoolManager::getObject(std::string_view name, const Vec3& position, const Quat& rotation) {
    if (!s_initialized) return nullptr;
    for (PoolPart& part : s_pools) {
        if (part.name != name) continue;
        // Only the first part of a name is ever used, even when it has no pool.
        if (!part.pool) return nullptr;
        PoolObject* po = part.pool->getObject();
        if (!po) return nullptr;
        GameObject& obj = po->gameObject();
        // Placed while still inactive, so code run by the activation sees the final position.
        obj.transform().setPosition(position);
        obj.transform().setRotation(rotation);
        // Being active is what marks a copy as taken; the pool could otherwise hand it out again.
        obj.setActive(true);
        return &obj;
    }
    return nullptr;
}

bool PoolManager::hasPool(std::string_view name) {
    for (const PoolPart& part : s_pools)
        if (part.name == name && part.prefab) return true;
    return false;
}

// Drops the records only; the copies themselves remain in the scene.
void PoolManager::clear() {
    s_pools.clear();
    s_objectsParent.reset();
    s_initialized = false;
}

}  // namespace lh
