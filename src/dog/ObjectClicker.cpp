#include "dog/ObjectClicker.h"

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"

namespace lh {

void ObjectClicker::update() {
    Input& in = engine().input();
    if (!in.pointerPressed()) return;
    Camera* c = cam ? cam : Camera::main();
    if (!c) return;
    auto hit = c->raycastScreenPoint(in.pointerPosition());
    if (!hit || !hit->collider || &hit->collider->gameObject() != &gameObject()) return;
    // An action may destroy this object; the list is walked by index and re-read each time.
    Weak<ObjectClicker> self(this);
    for (std::size_t i = 0; self && i < myEvent.size(); ++i) {
        Callback cb = myEvent[i];
        if (cb) cb();
    }
}

}  // namespace lh
