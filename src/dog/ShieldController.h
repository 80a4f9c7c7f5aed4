// One shield on the dog: lives lifeTime seconds of game time, then plays its "hide" clip,
// whose end calls destroy(). Stays upright and rides above the dog's root bone except while
// the dog jumps. Lifecycle: start() takes the clock and the bone, update() counts the life,
// lateUpdate() places it after the dog's animation, onAnimationEvent("destroy") removes it.
#pragma once

#include <string_view>

#include "platform/Component.h"
#include "platform/Handle.h"

namespace lh {

class Animator;
class DogController;
class Transform;

class ShieldController : public Component {
public:
    Transform* followed = nullptr;  // what it follows: the root bone
    bool lockMove = true;
    Transform* rootBone = nullptr;
    float lifeTime = 5;       // seconds of game time before it hides
    float startLifeTime = 0;  // game time it started at
    Animator* animator = nullptr;
    Weak<DogController> dog;  // whose shieldController this is

    // Removes the shield; the dog stops ignoring hits unless a newer shield is up.
    void destroy();

    void onAnimationEvent(std::string_view name) override;

protected:
    void start() override;
    void update() override;
    void lateUpdate() override;

private:
    bool m_destroyed = false;
};

}  // namespace lh
