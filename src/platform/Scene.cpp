#include "platform/Scene.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Template.h"

namespace lh {


namespace {

void setBit(std::vector<std::uint64_t>& bits, std::int32_t index, bool on) {
    if (index < 0) return;
    const auto i = static_cast<std::size_t>(index);
    const std::uint64_t bit = std::uint64_t{1} << (i % 64);
    if (on)
        bits[i / 64] |= bit;
    else
        bits[i / 64] &= ~bit;
}

void growBits(std::vector<std::uint64_t>& bits, std::size_t entries) {
    if (bits.size() * 64 < entries) bits.resize((entries + 63) / 64, 0);
}

// Calls `call` on each entry below the list's size at the start whose bit is set, in list
// order. The word is read again after every call, so a component that a call switches on or
// off further down the list is seen as the plain loop over all entries would see it.
template <class Call>
void forEachDue(const std::vector<Component*>& list, const std::vector<std::uint64_t>& bits, Call call) {
    const std::size_t n = list.size();
    for (std::size_t w = 0; w * 64 < n; ++w) {
        std::uint64_t word = bits[w];
        while (word) {
            const auto b = static_cast<unsigned>(__builtin_ctzll(word));
            const std::size_t i = w * 64 + b;
            if (i >= n) break;
            call(list[i]);
            word = b == 63 ? 0 : bits[w] & (~std::uint64_t{0} << (b + 1));
        }
    }
}

}  // namespace

Scene::Scene(Engine& engine) : m_engine(engine) {
    m_objects.reserve(4096);
    m_components.reserve(8192);
    m_updaters.reserve(8192);
    m_lateUpdaters.reserve(8192);
    m_pendingStart.reserve(1024);
    m_destroyQueue.reserve(256);
    m_delayed.reserve(256);
    m_treeLists.resize(16);
    for (auto& l : m_treeLists) l.reserve(256);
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

GameObject* Scene::createObject(std::string_view name, GameObject* parent, bool active) {
    auto* obj = new GameObject(*this, name);
    obj->m_activeSelf = active;
    obj->m_built = m_buildDepth == 0;
    if (parent) {
        obj->m_parent = parent;
        parent->m_children.push_back(obj);
    }
    obj->m_activeInHierarchy = active && (!parent || parent->m_activeInHierarchy);
    obj->m_index = static_cast<std::int32_t>(m_objects.size());
    m_objects.push_back(obj);
    ++m_liveObjects;
    ++m_made;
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

void Scene::prewarm(const ObjectTemplate& t, int copies) {
    if (copies <= 0) return;
    m_prewarms.emplace_back(&t, copies);
    if (m_buildDepth == 0 && m_waking == 0) runPrewarms();
}

void Scene::runPrewarms() {
    std::vector<std::pair<const ObjectTemplate*, int>> due;
    due.swap(m_prewarms);
    // All copies of all templates stand at once before any is taken apart, so the memory
    // kept afterwards covers them all together, not just the largest template.
    std::vector<GameObject*> made;
    beginBuild();
    for (const auto& [t, copies] : due)
        for (int i = 0; i < copies; ++i)
            if (GameObject* o = t->build(*this)) made.push_back(o);
    // Never built, so never awake: taking them apart makes no calls.
    for (GameObject* o : made) destroyImmediate(o);
    endBuild();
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
    // Waking may copy templates (pools fill themselves): their builds end inside this one's.
    ++m_waking;
    for (auto& w : built) {
        GameObject* o = w.get();
        if (o && !o->m_destroyed && o->m_activeInHierarchy) onActivated(*o);
    }
    --m_waking;
    if (m_builtDuringBuild.empty()) {
        built.clear();
        m_builtDuringBuild.swap(built);  // keep the capacity
    }
    if (m_buildDepth == 0 && m_waking == 0 && !m_prewarms.empty()) runPrewarms();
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
    // An onDestroy may destroy other trees: each level of that nesting has its own list.
    // The levels are made up front, so the lists never move while an outer level uses one.
    std::vector<GameObject*> deeper;
    std::vector<GameObject*>& tree = m_treeDepth < m_treeLists.size() ? m_treeLists[m_treeDepth] : deeper;
    ++m_treeDepth;
    tree.clear();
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
                setBit(m_updateBits, c->m_updateIndex, false);
                setBit(m_lateUpdateBits, c->m_lateUpdateIndex, false);
                if (c->m_index >= 0) {
                    m_components[static_cast<std::size_t>(c->m_index)] = nullptr;
                    m_firstComponentGap = std::min(m_firstComponentGap, static_cast<std::size_t>(c->m_index));
                }
                if (c->m_updateIndex >= 0) {
                    m_updaters[static_cast<std::size_t>(c->m_updateIndex)] = nullptr;
                    ++m_listGaps;
                }
                if (c->m_lateUpdateIndex >= 0) {
                    m_lateUpdaters[static_cast<std::size_t>(c->m_lateUpdateIndex)] = nullptr;
                    ++m_listGaps;
                }
                c->m_index = c->m_updateIndex = c->m_lateUpdateIndex = -1;
            }
            if (o->m_index >= 0) {
                m_objects[static_cast<std::size_t>(o->m_index)] = nullptr;
                m_firstObjectGap = std::min(m_firstObjectGap, static_cast<std::size_t>(o->m_index));
            }
            o->m_index = -1;
        }
        m_needsCompaction = true;
    }
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        (*it)->m_children.clear();
        delete *it;
        --m_liveObjects;
        ++m_freed;
    }
    tree.clear();
    --m_treeDepth;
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
            refreshDue(*c);
            c->start();
        }
    }
    m_pendingStart.clear();
}


void Scene::runUpdates() {
    forEachDue(m_updaters, m_updateBits, [](Component* c) {
        if (c && c->m_live && c->m_started) c->update();
    });
}

void Scene::runLateUpdates() {
    forEachDue(m_lateUpdaters, m_lateUpdateBits, [](Component* c) {
        if (c && c->m_live && c->m_started) c->lateUpdate();
    });
}

void Scene::refreshDue(Component& c) {
    const bool due = c.m_live && c.m_started && !c.m_destroyed;
    setBit(m_updateBits, c.m_updateIndex, due);
    setBit(m_lateUpdateBits, c.m_lateUpdateIndex, due);
}

void Scene::dropUpdate(Component& c) {
    if (c.m_updateIndex < 0) return;
    setBit(m_updateBits, c.m_updateIndex, false);
    m_updaters[static_cast<std::size_t>(c.m_updateIndex)] = nullptr;
    c.m_updateIndex = -1;
    ++m_listGaps;
    m_needsCompaction = true;
}

void Scene::dropLateUpdate(Component& c) {
    if (c.m_lateUpdateIndex < 0) return;
    setBit(m_lateUpdateBits, c.m_lateUpdateIndex, false);
    m_lateUpdaters[static_cast<std::size_t>(c.m_lateUpdateIndex)] = nullptr;
    c.m_lateUpdateIndex = -1;
    ++m_listGaps;
    m_needsCompaction = true;
}

namespace {
// Closes the gaps of a list in place, keeping the order, and tells each entry its new place.
template <class T, class Index>
void closeGaps(std::vector<T*>& list, Index index, std::size_t from = 0) {
    std::size_t w = std::min(from, list.size());
    for (std::size_t r = w; r < list.size(); ++r) {
        T* e = list[r];
        if (!e) continue;
        index(*e) = static_cast<std::int32_t>(w);
        list[w++] = e;
    }
    list.resize(w);
}
}  // namespace

void Scene::compact() {
    // Most of what a run destroys was made late (pickups, puffs, icons), so the lists are
    // closed from their first gap on, not from the start.
    closeGaps(m_objects, [](GameObject& o) -> std::int32_t& { return o.m_index; }, m_firstObjectGap);
    closeGaps(m_components, [](Component& c) -> std::int32_t& { return c.m_index; }, m_firstComponentGap);
    m_firstObjectGap = m_firstComponentGap = kNoGap;
    m_needsCompaction = false;
    // The frame lists skip their gaps cheaply; closing them costs a pass over every
    // component, so it waits until gaps are a good part of the list.
    if (m_listGaps < 64 + m_updaters.size() / 8) return;
    m_listGaps = 0;
    closeGaps(m_updaters, [](Component& c) -> std::int32_t& { return c.m_updateIndex; });
    closeGaps(m_lateUpdaters, [](Component& c) -> std::int32_t& { return c.m_lateUpdateIndex; });
    std::fill(m_updateBits.begin(), m_updateBits.end(), 0);
    std::fill(m_lateUpdateBits.begin(), m_lateUpdateBits.end(), 0);
    for (Component* c : m_components) refreshDue(*c);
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
    if (m_needsCompaction) compact();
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

void Scene::registerComponent(Component& c) {
    c.m_index = static_cast<std::int32_t>(m_components.size());
    m_components.push_back(&c);
    c.m_updateIndex = static_cast<std::int32_t>(m_updaters.size());
    m_updaters.push_back(&c);
    c.m_lateUpdateIndex = static_cast<std::int32_t>(m_lateUpdaters.size());
    m_lateUpdaters.push_back(&c);
    growBits(m_updateBits, m_updaters.size());
    growBits(m_lateUpdateBits, m_lateUpdaters.size());
}

void Scene::enableComponent(Component& c) {
    if (c.m_live || c.m_destroyed) return;
    c.m_live = true;
    refreshDue(c);
    if (!c.m_started && !c.m_pendingStart) {
        c.m_pendingStart = true;
        m_pendingStart.emplace_back(&c);
    }
    c.onEnable();
}

void Scene::disableComponent(Component& c) {
    if (!c.m_live) return;
    c.m_live = false;
    refreshDue(c);
    m_engine.routines().stopAllOf(&c);
    m_engine.onComponentDisabled(c);
    c.onDisable();
}

}  // namespace lh
