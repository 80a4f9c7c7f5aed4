// The dog's contact volume: follows the dog's moving body every frame, unturned, a little
// ahead of it, and has its own controller whose "jump" and "down" clips lift or lower the
// volume. Lifecycle: awake() takes the controller and the breed's offset, update() follows.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

namespace lh {

class Animator;
class DogController;

class DogColliderController : public Component {
public:
    DogController* dog = nullptr;  // set in the scene
    Animator* animator = nullptr;
    Vec3 delta{0, 0, 0.5f};  // from the moving body; the long Dachshund's is (0, 0, 2)

protected:
    void awake() override;
    void update() override;
};

}  // namespace lh
