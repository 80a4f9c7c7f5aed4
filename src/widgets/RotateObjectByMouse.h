// Drag-to-turn: a drag across its collider turns the rotor about its forward axis and, when a
// dog is set (the upgrade store), the dog about its up axis. Lifecycle: update() reads the drag.
#pragma once

#include "platform/Component.h"

namespace lh {

class RotateObjectByMouse : public Component {
public:
    float rotationSpeed = 280;
    GameObject* dog = nullptr;

    // Turns by one frame's horizontal drag (the pointer axis, in its own units).
    void rotateBy(float axisX);

    bool dragging() const { return m_dragging; }

protected:
    void update() override;

private:
    bool m_dragging = false;  // the press went down on the rotor
};

}  // namespace lh
