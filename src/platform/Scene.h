// The one scene: owns every object, runs the component lifecycle and the per-frame calls, and
// carries out destruction (deferred to the end of the frame, immediate, or after a delay in
// game time). Objects created while a frame iterates get their first update in the next frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Math.h"

namespace lh {

class Engine;
class ObjectTemplate;

class Scene {
public:
    explicit Scene(Engine& engine);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& engine() const { return m_engine; }

    // A new object, active unless said otherwise, optionally under a parent (local placement
    // at the parent's origin). While a build is open (beginBuild) its lifecycle calls wait.
    GameObject* createObject(std::string_view name, GameObject* parent = nullptr, bool active = true);

    // Copies a template at a world position and rotation, optionally under a parent (keeping
    // that world placement). The copy's components get awake/onEnable once it is complete.
    GameObject* instantiate(const ObjectTemplate& t, const Vec3& position, const Quat& rotation,
                            GameObject* parent = nullptr);
    GameObject* instantiate(const ObjectTemplate& t) { return instantiate(t, Vec3(0), identityQuat()); }

    // Makes `copies` copies of a template and takes them apart again, with no lifecycle
    // calls: the memory of objects spawned during a run (icons, bombs, puffs) is then ready,
    // so those spawns allocate nothing. During a build it happens once the build has ended
    // and woken up, so that nothing built later takes that memory first.
    void prewarm(const ObjectTemplate& t, int copies);

    // Destruction at the end of this frame, or after `delaySeconds` of game time.
    void destroy(GameObject* obj, float delaySeconds = 0);
    void destroyImmediate(GameObject* obj);

    // Builds hold back lifecycle calls so that a tree can be configured before it wakes up.
    void beginBuild();
    void endBuild();
    bool building() const { return m_buildDepth > 0; }

    // First object (creation order) with this name that is active in the hierarchy.
    GameObject* find(std::string_view name) const;
    // Same, including inactive objects.
    GameObject* findAny(std::string_view name) const;

    // First component of type T (creation order) whose object is active and that is enabled.
    template <class T>
    T* findFirstOfType() const {
        for (Component* c : m_components)
            if (c && c->m_gameObject->activeInHierarchy() && c->enabled())
                if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    template <class T>
    void findAllOfType(std::vector<T*>& out, bool includeInactive = false) const {
        for (Component* c : m_components)
            if (c && (includeInactive || c->m_gameObject->activeInHierarchy()))
                if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    }

    const std::vector<GameObject*>& objects() const { return m_objects; }
    std::size_t objectCount() const { return m_liveObjects; }
    // Objects made and taken apart since the scene began (a frame that spawns moves these,
    // even when it frees as many as it makes).
    std::uint64_t objectsMade() const { return m_made; }
    std::uint64_t objectsFreed() const { return m_freed; }

    // Frame steps, called by the engine.
    void runStarts();
    void runUpdates();
    void runLateUpdates();
    void flushDestroyed(double gameTime);

    // Lifecycle plumbing used by GameObject and Component.
    void onActivated(GameObject& obj);
    void onDeactivated(GameObject& obj);
    void registerComponent(Component& c);
    void enableComponent(Component& c);
    void disableComponent(Component& c);
    // A component whose update (late update) is the do-nothing default leaves that list.
    void dropUpdate(Component& c);
    void dropLateUpdate(Component& c);

private:
    void destroyTree(GameObject* obj);
    void wakeTree(GameObject& obj);
    void compact();
    void runPrewarms();
    void refreshDue(Component& c);

    Engine& m_engine;
    std::vector<GameObject*> m_objects;      // creation order; null where destroyed
    std::vector<Component*> m_components;    // creation order; null where destroyed
    std::vector<Component*> m_updaters;      // the same, less those whose update does nothing
    std::vector<Component*> m_lateUpdaters;  // the same for the late update
    // One bit per entry of the two lists: live and started, so due its frame call. The frame
    // loops skip the many pooled, switched-off components 64 at a time.
    std::vector<std::uint64_t> m_updateBits;
    std::vector<std::uint64_t> m_lateUpdateBits;
    std::size_t m_listGaps = 0;  // null entries in the two frame lists
    std::vector<std::vector<GameObject*>> m_treeLists;  // scratch of destroyTree, per nesting level
    std::size_t m_treeDepth = 0;
    std::vector<Weak<Component>> m_pendingStart;
    std::vector<Weak<GameObject>> m_destroyQueue;
    struct Delayed {
        Weak<GameObject> obj;
        double at;
    };
    std::vector<Delayed> m_delayed;
    std::vector<Weak<GameObject>> m_builtDuringBuild;
    std::vector<std::pair<const ObjectTemplate*, int>> m_prewarms;
    int m_waking = 0;  // an outermost build is waking what it made
    int m_buildDepth = 0;
    std::size_t m_liveObjects = 0;
    std::uint64_t m_made = 0;
    std::uint64_t m_freed = 0;
    static constexpr std::size_t kNoGap = static_cast<std::size_t>(-1);
    std::size_t m_firstObjectGap = kNoGap;     // the lowest index nulled since the last compact
    std::size_t m_firstComponentGap = kNoGap;
    bool m_needsCompaction = false;
    bool m_tearingDown = false;
};

}  // namespace lh
