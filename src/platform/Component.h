// Components: the behaviour attached to scene objects. Lifecycle, in the order the runtime
// calls it:
//   awake()      once, when the component is first active in the hierarchy (at activation)
//   onEnable()   each time it becomes active and enabled (right after awake the first time)
//   start()      once, at the top of the first frame after its first enable (frame step 2)
//   update()     every frame while active and enabled (frame step 3, creation order)
//   lateUpdate() every frame after routines, tweens and animation (frame step 5)
//   onDisable()  each time it stops being active and enabled; its routines are stopped then
//   onDestroy()  once, when its object is destroyed (only if it was ever awake)
//   onContactEnter(other)  when another contact volume first touches one on this object
//   onAnimationEvent(name) when a clip of an animator on this object passes an event
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/Handle.h"
#include "platform/Routine.h"

namespace lh {

class Collider;
class Engine;
class GameObject;
class Scene;
class Transform;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *m_gameObject; }
    Transform& transform() const;
    Scene& scene() const;
    Engine& engine() const;

    bool enabled() const { return m_enabled; }
    void setEnabled(bool e);
    // Active in the hierarchy and enabled (the component receives frame calls).
    bool isActiveAndEnabled() const { return m_live; }

    // Starts a routine owned by this component; it runs at once up to its first wait.
    RoutineHandle startRoutine(Routine r);
    void stopRoutine(RoutineHandle& h);
    void stopAllRoutines();

    virtual void onContactEnter(Collider& /*other*/) {}
    virtual void onAnimationEvent(std::string_view /*name*/) {}

protected:
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    // The defaults take their component off the scene's per-frame lists: a component that
    // does not override them costs nothing a frame.
    virtual void update();
    virtual void lateUpdate();
    virtual void onDisable() {}
    virtual void onDestroy() {}

private:
    friend class GameObject;
    friend class Scene;
    GameObject* m_gameObject = nullptr;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_live = false;        // onEnable called and onDisable not yet
    bool m_started = false;
    bool m_pendingStart = false;
    bool m_destroyed = false;
    // Places in the scene's lists (creation order; -1 when not, or no longer, on one).
    std::int32_t m_index = -1;
    std::int32_t m_updateIndex = -1;
    std::int32_t m_lateUpdateIndex = -1;
};

}  // namespace lh
