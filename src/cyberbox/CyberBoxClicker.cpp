#include "cyberbox/CyberBoxClicker.h"

#include <limits>

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Physics.h"

namespace lh {

void CyberBoxClicker::update() {
    Input& in = engine().input();
    if (!in.pointerPressed()) return;
    Camera* cam = Camera::main();
    const Collider* volume = gameObject().getComponent<Collider>();
    if (!cam || !volume || !volume->isActiveAndEnabled()) return;
    const Ray ray = cam->screenPointToRay(in.pointerPosition());
    if (!volume->intersectRay(ray, std::numeric_limits<float>::infinity())) return;
    // An action may take the box away; the list is walked by index and re-read each time.
    Weak<CyberBoxClicker> self(this);
    for (std::size_t i = 0; self && i < myEvent.size(); ++i) {
        Callback cb = myEvent[i];
        if (cb) cb();
    }
}

}  // namespace lh
