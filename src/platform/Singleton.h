// Base of the game's managers: on first activation the class-wide instance is set to the first
// active component of type T in the scene (normally the one being activated). Nothing guards
// against a second one; its activation repeats the lookup. Derived classes that extend awake()
// call Singleton<T>::awake() first.
#pragma once

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Scene.h"

namespace lh {

template <class T>
class Singleton : public Component {
public:
    static T* instance() { return s_instance.get(); }

protected:
    void awake() override { s_instance = Weak<T>(scene().template findFirstOfType<T>()); }

private:
    static inline Weak<T> s_instance;
};

}  // namespace lh
