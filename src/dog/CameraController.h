// The camera's rig: slides the camera's parent towards its goal (the dog's lane), shakes it on
// impacts and can straighten a parent's rotation. The camera's own controller flies between
// the views. Lifecycle: awake() takes the controller and the rig and sets `instance`,
// update() moves the rig; the shake runs as routines in game time.
#pragma once

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Routine.h"

namespace lh {

class Animator;
class GameObject;
class Transform;

class CameraController : public Component {
public:
    static inline Weak<CameraController> instance;

    static constexpr float kShakeStep = 0.01f;  // seconds of game time between two jolts
    static constexpr float kResetTurn = 150;    // degrees per second of game time
    static constexpr float kResetStep = 0.02f;  // seconds of game time between two turns

    Animator* animator = nullptr;
    GameObject* movableObject = nullptr;  // the rig, the camera's parent
    Vec3 desiredPosition{0};
    float sidewaysSpeed = 64.28571f;  // the dog's sideways speed, so both arrive together
    Transform* parentTransform = nullptr;
    float shakeAmount = 0;
    bool shakeInProcess = false;

    void setDesiredPos(const Vec3& pos) { desiredPosition = pos; }
    // Shakes with amplitude `amt` for `length` seconds of game time; ignored while a shake runs.
    void shake(float amt, float length);
    void beginShake();
    void stopShake();
    // Turns parentTransform back to no rotation, in game time.
    void resetRotationNumerator();
    void resetRotation() {}

protected:
    void awake() override;
    void update() override;

private:
    Routine repeatShake();
    Routine stopShakeAfter(float length);
    Routine straighten();
    RoutineHandle m_repeat;
};

}  // namespace lh
