/*
 * Forwards a component's requests to its object's scene and engine, and decides when a change of
 * the enabled flag triggers lifecycle calls. The accessors dereference m_gameObject, so it must be
 * set first.
 */
#include "platform/Component.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace lh {

Transform& Component::transform() const { return m_gameObject->transform(); }
Scene& Component::scene() const { return m_gameObject->scene(); }
Engine& Component::engine() const { return m_gameObject->scene().engine(); }

void Component::update() { scene().dropUpdate(*this); }
void Component::lateUpdate() { scene().dropLateUpdate(*this); }

void Component::setEnabled(bool e) {
    if (e == m_enabled || m_destroyed) return;
    m_enabled = e;
    // Until the object is built and active, just the flag changes.
    if (!m_gameObject->m_built || !m_gameObject->activeInHierarchy()) return;
    if (e) {
        if (!m_awoken) {
            // Set before awake() so that startRoutine() called inside it passes the waking test.
            m_awoken = true;
            awake();
        }
        // awake() may have disabled this component or already made it live, so both are checked
        // again.
        if (m_enabled && !m_live) scene().enableComponent(*this);
    } else {
        scene().disableComponent(*this);
    }
}

RoutineHandle Component::startRoutine(Routine r) {
    // Live, or waking up right now (awake runs just before the first onEnable).
    const bool waking = m_awoken && m_enabled && !m_destroyed && m_gameObject->activeInHierarchy();
    if (!m_live && !waking) return {};
    return engine().routines().start(this, std::move(r));
}

void Component::stopRoutine(RoutineHandle& h) {
    engine().routines().stop(h);
    h = {};
}

void Component::stopAllRoutines() { engine().routines().stopAllOf(this); }

}  // namespace lh
