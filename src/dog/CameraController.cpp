/*
 * Slides the camera's parent towards desiredPosition at constant speed and shakes that same
 * transform with random offsets. A shake is two routines: one repeats the jolts, the other ends
 * them after the given time. Both the slide and the jolts write the rig's position, so update()
 * keeps pulling back what beginShake() adds.
 */
#include "dog/CameraController.h"

#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace lh {

void CameraController::awake() {
    instance = this;
    animator = gameObject().getComponent<Animator>();
    movableObject = gameObject().parent();
}

void CameraController::update() {
    if (!movableObject) return;
    Transform& rig = movableObject->transform();
    if (!sameVec(rig.position(), desiredPosition))
        rig.setPosition(
            moveTowards(rig.position(), desiredPosition, sidewaysSpeed * engine().time().deltaTime()));
}

void CameraController::shake(float amt, float length) {
    if (shakeInProcess) return;
    shakeAmount = amt;
    // An earlier repeat is stopped before its handle is overwritten, since stopShake() can end
    // only the routine that m_repeat holds.
    stopRoutine(m_repeat);
    m_repeat = startRoutine(repeatShake());
    startRoutine(stopShakeAfter(length));
}

Routine CameraController::repeatShake() {
    for (;;) {
        beginShake();
        co_await WaitGameSeconds{kShakeStep};
    }
}

Routine CameraController::stopShakeAfter(float length) {
    co_await WaitGameSeconds{length};
    stopShake();
}

void CameraController::beginShake() {
    if (shakeAmount <= 0 || !movableObject) return;
    shakeInProcess = true;
    Random& rnd = engine().random();
    // With amt 0.1, r1 = 1 and r2 = 0 give an offset of x 0.05 and y -0.1.
    const float r1 = rnd.value();
    const float r2 = rnd.value();
    const float amt = shakeAmount;
    // Sideways jolts are half the vertical ones; the rig's move towards its goal pulls it back.
    const Vec3 offset((2 * r1 * amt - amt) * 0.5f, 2 * r2 * amt - amt, 0);
    movableObject->transform().translate(offset);
}

void CameraController::stopShake() {
    shakeInProcess = false;
    stopRoutine(m_repeat);
    if (!movableObject) return;
    Vec3 p = movableObject->transform().position();
    // Height goes back to 0 at once; a sideways remainder is left to update().
    p.y = 0;
    movableObject->transform().setPosition(p);
}

void CameraController::resetRotationNumerator() {
    startRoutine(straighten());
}

Routine CameraController::straighten() {
    // parentTransform is tested again on each pass, so clearing it ends the routine.
    while (parentTransform && !sameQuat(parentTransform->localRotation(), identityQuat())) {
        const float dt = engine().time().deltaTime();
        parentTransform->setLocalRotation(
            rotateTowards(parentTransform->localRotation(), identityQuat(), kResetTurn * dt));
        co_await WaitGameSeconds{kResetStep};
    }
}

}  // namespace lh
