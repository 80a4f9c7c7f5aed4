#include "widgets/RotateObjectByMouse.h"

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Physics.h"

namespace lh {

void RotateObjectByMouse::rotateBy(float axisX) {
    const float a = axisX * rotationSpeed * (-3.14159265f / 180.0f);
    transform().rotateLocal(Vec3(0, 0, 1), a);
    if (dog) dog->transform().rotateLocal(Vec3(0, 1, 0), a);
}

void RotateObjectByMouse::update() {
    Input& in = engine().input();
    if (in.pointerPressed()) {
        // A drag belongs to the rotor when it starts on the rotor's own volume.
        m_dragging = false;
        if (Camera* cam = Camera::main()) {
            auto hit = engine().physics().raycast(cam->screenPointToRay(in.pointerPosition()));
            m_dragging = hit && hit->collider && &hit->collider->gameObject() == &gameObject();
        }
        return;
    }
    if (!in.pointerHeld()) {
        // The frame the pointer goes up is no longer a drag: its last movement turns nothing.
        m_dragging = false;
        return;
    }
    if (m_dragging) rotateBy(in.pointerAxisX());
}

}  // namespace lh
