#include "platform/Scene.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Template.h"

namespace lh {

Scene::Scene(Engine& engine) : m_engine(engine) {
    m_objects.reserve(4096);
    m_components.reserve(8192);
    m_pendingStart.reserve(1024);
    m_destroyQueue.reserve(256);
    m_delayed.reserve(256);
}

Scene::~Scene() {
    // Tear-down makes no lifecycle calls: components hold plain references to each other and
    // the order in which they go is not one they could rely on.
    m_tearingDown = true;
    std::vector<GameObject*> roots;
    for (GameObject* o : m_objects)
        if (o && !o->m_parent) roots.push_back(o);
    for (GameObject* o : roots) destroyTree(o);
    m_objects.clear();
    m_components.clear();
}

GameObject* Scene::createObject(std::string name, GameObject* parent, bool active) {
    auto* obj = new GameObject(*this, std::move(name));
    obj->m_activeSelf = active;
    obj->m_built = m_buildDepth == 0;
    if (parent) {
        obj->m_parent = parent;
        parent->m_children.push_back(obj);
    }
    obj->m_activeInHierarchy = active && (!parent || parent->m_activeInHierarchy);
    m_objects.push_back(obj);
    ++m_liveObjects;
    if (m_buildDepth > 0) m_builtDuringBuild.emplace_back(obj);
    return obj;
}

GameObject* Scene::instantiate(const ObjectTemplate& t, const Vec3& position, const Quat& rotation,
                               GameObject* parent) {
    beginBuild();
    GameObject* root = t.build(*this);
    if (root) {
        root->transform().setPosition(position);
        root->transform().setRotation(rotation);
        if (parent) root->transform().setParent(&parent->transform(), true);
    }
    endBuild();
    return root;
}

void Scene::beginBuild() { ++m_buildDepth; }

void Scene::endBuild() {
    if (m_buildDepth == 0) return;
    if (--m_buildDepth > 0) return;
    // Everything made during the build wakes up now, in creation order.
    std::vector<Weak<GameObject>> built;
    built.swap(m_builtDuringBuild);
    for (auto& w : built)
        if (GameObject* o = w.get()) o->m_built = true;
    for (auto& w : built) {
        GameObject* o = w.get();
        if (o && !o->m_destroyed && o->m_activeInHierarchy) onActivated(*o);
    }
    if (m_builtDuringBuild.empty()) {
        built.clear();
        m_builtDuringBuild.swap(built);  // keep the capacity
    }
}

void Scene::destroy(GameObject* obj, float delaySeconds) {
    if (!obj || obj->m_destroyed) return;
    if (delaySeconds > 0) {
        m_delayed.push_back({Weak<GameObject>(obj), m_engine.time().timeExact() + delaySeconds});
        return;
    }
    if (obj->m_destroyRequested) return;
    obj->m_destroyRequested = true;
    m_destroyQueue.emplace_back(obj);
}

void Scene::destroyImmediate(GameObject* obj) {
    if (!obj || obj->m_destroyed) return;
    destroyTree(obj);
}

namespace {
void disableTree(Scene& s, GameObject& o) {
    for (std::size_t i = 0; i < o.components().size(); ++i) s.disableComponent(*o.components()[i]);
    for (std::size_t i = 0; i < o.children().size(); ++i) disableTree(s, *o.children()[i]);
}
}  // namespace

void Scene::destroyTree(GameObject* obj) {
    if (!m_tearingDown && obj->m_built && obj->m_activeInHierarchy) disableTree(*this, *obj);

    // Mark the whole tree first, then call onDestroy parent first, then free children first.
    std::vector<GameObject*> tree;
    tree.push_back(obj);
    for (std::size_t i = 0; i < tree.size(); ++i)
        for (GameObject* c : tree[i]->m_children) tree.push_back(c);

    for (GameObject* o : tree) o->m_destroyed = true;
    for (GameObject* o : tree) {
        for (auto& c : o->m_components) {
            if (c->m_destroyed) continue;
            c->m_destroyed = true;
            c->m_live = false;
            if (!m_tearingDown) {
                m_engine.routines().stopAllOf(c.get());
                if (c->m_awoken) c->onDestroy();
            }
        }
    }
    if (GameObject* p = obj->m_parent) {
        auto& ch = p->m_children;
        ch.erase(std::remove(ch.begin(), ch.end(), obj), ch.end());
        obj->m_parent = nullptr;
    }
    if (!m_tearingDown) {
        for (GameObject* o : tree) {
            for (auto& c : o->m_components) {
                auto it = std::find(m_components.begin(), m_components.end(), c.get());
                if (it != m_components.end()) *it = nullptr;
            }
            auto it = std::find(m_objects.begin(), m_objects.end(), o);
            if (it != m_objects.end()) *it = nullptr;
        }
        m_needsCompaction = true;
    }
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        (*it)->m_children.clear();
        delete *it;
        --m_liveObjects;
    }
}

GameObject* Scene::find(std::string_view name) const {
    for (GameObject* o : m_objects)
        if (o && !o->m_destroyed && o->m_activeInHierarchy && o->name() == name) return o;
    return nullptr;
}

GameObject* Scene::findAny(std::string_view name) const {
    for (GameObject* o : m_objects)
        if (o && !o->m_destroyed && o->name() == name) return o;
    return nullptr;
}

void Scene::runStarts() {
    for (std::size_t i = 0; i < m_pendingStart.size(); ++i) {
        Component* c = m_pendingStart[i].get();
        if (!c) continue;
        c->m_pendingStart = false;
        if (c->m_live && !c->m_started) {
            c->m_started = true;
            c->start();
        }
    }
    m_pendingStart.clear();
}

void Scene::runUpdates() {
    const std::size_t n = m_components.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = m_components[i];
        if (c && c->m_live && c->m_started) c->update();
    }
}

void Scene::runLateUpdates() {
    const std::size_t n = m_components.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = m_components[i];
        if (c && c->m_live && c->m_started) c->lateUpdate();
    }
}

void Scene::flushDestroyed(double gameTime) {
    for (std::size_t i = 0; i < m_delayed.size();) {
        if (m_delayed[i].at <= gameTime) {
            GameObject* o = m_delayed[i].obj.get();
            m_delayed.erase(m_delayed.begin() + static_cast<std::ptrdiff_t>(i));
            if (o) destroyImmediate(o);
        } else {
            ++i;
        }
    }
    for (std::size_t i = 0; i < m_destroyQueue.size(); ++i)
        if (GameObject* o = m_destroyQueue[i].get()) destroyImmediate(o);
    m_destroyQueue.clear();
    if (m_needsCompaction) {
        m_objects.erase(std::remove(m_objects.begin(), m_objects.end(), nullptr), m_objects.end());
        m_components.erase(std::remove(m_components.begin(), m_components.end(), nullptr), m_components.end());
        m_needsCompaction = false;
    }
}

void Scene::onActivated(GameObject& obj) {
    for (std::size_t i = 0; i < obj.m_components.size(); ++i) {
        Component& c = *obj.m_components[i];
        if (!obj.m_activeInHierarchy || obj.m_destroyed) return;
        if (c.m_destroyed) continue;
        if (!c.m_awoken) {
            c.m_awoken = true;
            c.awake();
        }
        if (c.m_enabled && obj.m_activeInHierarchy && !c.m_live) enableComponent(c);
    }
}

void Scene::onDeactivated(GameObject& obj) {
    for (std::size_t i = 0; i < obj.m_components.size(); ++i) disableComponent(*obj.m_components[i]);
}

void Scene::registerComponent(Component& c) { m_components.push_back(&c); }

void Scene::enableComponent(Component& c) {
    if (c.m_live || c.m_destroyed) return;
    c.m_live = true;
    if (!c.m_started && !c.m_pendingStart) {
        c.m_pendingStart = true;
        m_pendingStart.emplace_back(&c);
    }
    c.onEnable();
}

void Scene::disableComponent(Component& c) {
    if (!c.m_live) return;
    c.m_live = false;
    m_engine.routines().stopAllOf(&c);
    m_engine.onComponentDisabled(c);
    c.onDisable();
}

}  // namespace lh
