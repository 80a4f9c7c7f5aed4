// Runs the actions bound to a scene object when the pointer goes down on it: a ray from the
// main camera through the pointer whose first hit is this object. Lifecycle: update() only.
#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Function.h"

namespace lh {

class Camera;

class ObjectClicker : public Component {
public:
    std::vector<Callback> myEvent;
    Camera* cam = nullptr;  // the main camera when unset

protected:
    void update() override;
};

}  // namespace lh
