#include "run/ObjectPooling.h"

#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Template.h"
#include "run/PoolObject.h"

namespace lh {

void ObjectPooling::initialize(int count, const ObjectTemplate& sample, Transform* objectsParent) {
    m_objects.clear();
    m_objects.reserve(static_cast<std::size_t>(count > 0 ? count : 1) * 2);
    m_objectsParent = objectsParent ? &objectsParent->gameObject() : nullptr;
    m_sample = &sample;
    for (int i = 0; i < count; ++i) addObject(sample, objectsParent);
}

PoolObject* ObjectPooling::getObject() {
    const ObjectTemplate* growFrom = m_sample;
    for (auto& w : m_objects) {
        PoolObject* p = w.get();
        if (!p) continue;  // a copy destroyed by someone: it simply no longer counts
        if (!growFrom) growFrom = p->gameObject().sourceTemplate();
        if (!p->gameObject().activeInHierarchy()) return p;
    }
    // Growth copies the template of the first copy, not the first copy's current state.
    if (!growFrom) return nullptr;
    GameObject* parent = m_objectsParent.get();
    return addObject(*growFrom, parent ? &parent->transform() : nullptr);
}

PoolObject* ObjectPooling::addObject(const ObjectTemplate& sample, Transform* objectsParent) {
    Scene& scene = Engine::current().scene();
    // The copy wakes once as it is made (its components set themselves up now, not in the
    // middle of a run) and is then switched off until it is handed out.
    GameObject* copy = scene.instantiate(sample);
    if (!copy) return nullptr;
    copy->setName(sample.name());
    if (objectsParent) copy->transform().setParent(objectsParent, true);
    if (auto* anim = copy->getComponent<Animator>()) anim->setPlaybackMode(true);
    PoolObject* po = copy->getComponent<PoolObject>();
    if (!po) po = copy->addComponent<PoolObject>();
    m_objects.emplace_back(po);
    copy->setActive(false);
    return po;
}

}  // namespace lh
