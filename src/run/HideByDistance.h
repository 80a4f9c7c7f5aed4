// Lets a particle effect play only while the camera is within `distance` of it, so effects
// along the road cost nothing far away. Uses start() (finds the camera, stops the effect) and
// update().
#pragma once

#include "platform/Component.h"

namespace lh {

class GameObject;
class ParticleSystem;

class HideByDistance : public Component {
public:
    float distance = 150;
    GameObject* target = nullptr;
    ParticleSystem* particles = nullptr;

protected:
    void start() override;
    void update() override;
};

}  // namespace lh
