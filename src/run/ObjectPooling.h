// One pool: the copies of one template in order of creation, all made under one parent.
// Hands out the first inactive copy and grows by one copy when every copy is in use. Plain
// object owned by its PoolManager::PoolPart; not a component.
#pragma once

#include <vector>

#include "platform/Handle.h"

namespace lh {

class GameObject;
class ObjectTemplate;
class PoolObject;
class Transform;

class ObjectPooling {
public:
    // Empties the list, remembers the parent and makes `count` copies of `sample`.
    void initialize(int count, const ObjectTemplate& sample, Transform* objectsParent);

    // The first free copy; a new one when all are busy. Null only if no copy can be made
    // (the template builds nothing that carries a PoolObject).
    PoolObject* getObject();

    // Makes one inactive copy of `sample` under `objectsParent`, named like the sample, with
    // its animation controller in playback mode.
    PoolObject* addObject(const ObjectTemplate& sample, Transform* objectsParent);

    const std::vector<Weak<PoolObject>>& objects() const { return m_objects; }

private:
    std::vector<Weak<PoolObject>> m_objects;
    Weak<GameObject> m_objectsParent;
    const ObjectTemplate* m_sample = nullptr;
};

}  // namespace lh
