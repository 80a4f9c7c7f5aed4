/*
 * Carries out the dog's movement and actions. Calls such as setDesiredPos() set a goal that
 * update() approaches over the next frames, while jump() and down() fire animator triggers whose
 * effect update() sees through currentState. The charge counts live here, take their full values
 * from CustomDog and are mirrored on the sliders by setSlider(). Without a CustomDog update() does
 * nothing, so the dog neither moves nor regains fire.
 */
#include "dog/DogController.h"

#include <algorithm>

#include "devices/CustomDog.h"
#include "dog/CameraController.h"
#include "dog/DogColliderController.h"
#include "dog/ShieldController.h"
#include "game/CanvasManager.h"
#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Scene.h"
#include "platform/Template.h"
#include "platform/Ui.h"
#include "progress/PlayerSettings.h"
#include "services/AudioManager.h"
#include "tutorial/TutorialManager.h"

namespace lh {

namespace {
const Input::KeyName kDustKey{"r"};  // debug: a dust puff

enum Sliders { kFire, kArmor, kSlowMo };

const Vec3 kLaserOffset{0, 3, 5};
const Vec3 kDustOffset{0, 0.7f, -2.5f};
const Vec3 kShieldScale{7, 7, 7};
const Vec3 kDustScale{4, 4, 4};
constexpr float kBeamDelay = 0.4f;  // seconds of game time from the shield sound to the beam

Routine playBeamAfter(float seconds) {
    co_await WaitGameSeconds{seconds};
    // The manager is asked for after the wait, so no pointer to it is held while the routine is
    // suspended.
    if (AudioManager* a = AudioManager::instance()) a->jellyBeam();
}

}  // namespace

// Each text must equal the animator's layer name, a dot and the state name, because update()
// compares these hashes with currentStateFullPathHash(0). A state renamed in the animator would no
// longer match.
DogController::DogController()
    : runState(Animator::stringToHash("Base Layer.dog_rig|run")),
      jumpState(Animator::stringToHash("Base Layer.dog_rig|jump")),
      downState(Animator::stringToHash("Base Layer.dog_rig|down")),
      presentState(Animator::stringToHash("Base Layer.dog_rig_present")),
      runBoomState(Animator::stringToHash("Base Layer.dog_rig|RunBoom")) {}

const char* DogController::trackPosName(TrackPos t) {
    switch (t) {
        case TrackPos::Left:
            return "Left";
        case TrackPos::Center:
            return "Center";
        case TrackPos::Right:
            return "Right";
    }
    // Reached only by a value cast from outside the enum.
    return "Center";
}

void DogController::awake() {
    customDog = gameObject().getComponent<CustomDog>();
}

void DogController::start() {
    // Without these two lines the goals would keep their defaults, and update() would slide the
    // dog to the origin and turn it to no rotation.
    desiredPosition = transform().position();
    desiredRotation = transform().localRotation();
    shieldController = gameObject().getComponent<ShieldController>();
}

// The camera object itself, not its rig: its view clip owns its local placement and puts it
// back in the same frame, while the rig keeps to its own goal and arrives with the dog.
void DogController::placeCameraObject() {
    if (CameraController* cam = CameraController::instance.get())
        cam->transform().setPosition(transform().position());
}

void DogController::update() {
    if (!customDog) return;
    Engine& e = engine();
    const float now = e.time().time();
    const float dt = e.time().deltaTime();
    // Read before the checks below, so the duck and shield steps work with this frame's state.
    if (animator) currentState = animator->currentStateFullPathHash(0);

    // Gives back one charge at a time and restarts the wait. With two charges missing after a shot
    // at 10 s, the first returns on the first frame past 13 s and the second a little over 3 s
    // later.
    if (now - lastShootTime > kFireRegain && availableFireCount < customDog->fireValueFull()) {
        lastShootTime = now;
        availableFireCount += 1;
        setSlider(kFire, availableFireCount);
    }

    Transform& t = transform();
    if (!sameVec(t.position(), desiredPosition)) {
        placeCameraObject();
        // At 60 frames a second a step is about 1.07 units, so a 9-unit lane change takes nine
        // frames, the last one cut short at the goal.
        t.setPosition(moveTowards(t.position(), desiredPosition, sidewaysSpeed * dt));
    }
    if (!sameQuat(t.localRotation(), desiredRotation)) {
        t.setLocalRotation(rotateTowards(t.localRotation(), desiredRotation, kTurnSpeed * dt));
        placeCameraObject();
    }

    // A duck asked for in mid-jump waits here until the run state is reported; the camera then
    // dips and the dust appears together. Clearing the flag makes this happen once per request,
    // even if there is no camera.
    if (cameraAnimatorDown && currentState == runState) {
        CameraController* cam = CameraController::instance.get();
        if (cam && cam->animator) cam->animator->setTrigger("down");
        cameraAnimatorDown = false;
        createDust();
    }

    // Rewritten each frame while a shield is held, so it is false during the jump state and true
    // in the others.
    if (ShieldController* s = shieldController.get()) s->lockMove = currentState != jumpState;

    // Debug key: a dust puff on release.
    if (e.input().keyUp(kDustKey)) createDust();
}

void DogController::setDesiredPos(const Vec3& pos) {
    desiredPosition = pos;
    // The lane follows the goal, not the present position, so it changes as soon as a move is
    // requested. A goal x of -9 is Left and exactly 0 is Center.
    trackPos = laneOf(pos.x);
    if (AudioManager* a = AudioManager::instance()) a->jump();
}

void DogController::setPosition(const Vec3& pos) {
    transform().setPosition(pos);
    // Moving the goal as well keeps update() from sliding the dog back to the old one.
    desiredPosition = pos;
}

void DogController::jump() {
    if (animator) animator->setTrigger("jump");
    if (colliderController && colliderController->animator) colliderController->animator->setTrigger("jump");
    if (AudioManager* a = AudioManager::instance()) a->stopRun();
}

void DogController::down() {
    if (animator) animator->setTrigger("down");
    if (colliderController && colliderController->animator) colliderController->animator->setTrigger("down");
    cameraAnimatorDown = true;
    if (AudioManager* a = AudioManager::instance()) a->stopRun();
}

void DogController::shoot() {
    if (availableFireCount <= 0 || laserObject) return;
    if (AudioManager* a = AudioManager::instance()) a->laser();
    availableFireCount -= 1;
    if (laserPrefab && movableTransform)
        laserObject =
            scene().instantiate(*laserPrefab, movableTransform->position() + kLaserOffset, yawDeg(-90));
    setSlider(kFire, availableFireCount);
    // A shot also restarts the regain wait: after shots at 10 s and 12 s, the next charge comes
    // past 15 s.
    lastShootTime = engine().time().time();
    PlayerSettings* ps = PlayerSettings::instance();
    // The shot ends the shooting lesson.
    if (ps && !ps->shootTutorialIsComplete())
        if (TutorialManager* t = TutorialManager::instance()) t->tutorialShootFinish();
}

void DogController::createShield() {
    if (AudioManager* a = AudioManager::instance()) a->deflectorShield();
    startRoutine(playBeamAfter(kBeamDelay));
    if (!shieldPrefab || !movableTransform) return;
    GameObject* copy = scene().instantiate(*shieldPrefab, movableTransform->position(), identityQuat());
    copy->transform().setLocalScale(kShieldScale);
    if (mainBone) copy->transform().setParent(mainBone, true);
    ShieldController* s = copy->getComponent<ShieldController>();
    // Replaces the shield held until now, and leaves the handle empty if the copy has no
    // ShieldController.
    shieldController = s;
    if (s) {
        s->rootBone = rootBone;
        s->dog = this;
    }
}

bool DogController::damage() {
    // The count stops at zero and drives the slider; whether the hit was absorbed is decided by
    // CustomDog alone.
    availableArmorCount = std::max(availableArmorCount - 1, 0);
    setSlider(kArmor, availableArmorCount);
    return customDog ? customDog->damage() : false;
}

void DogController::resetAvailableFireCount() {
    // The full value is read afresh, so count and slider match the CustomDog at the time of the
    // call; without one both become 0.
    availableFireCount = customDog ? customDog->fireValueFull() : 0;
    setSlider(kFire, availableFireCount);
}

void DogController::resetAvailableArmorCount() {
    availableArmorCount = customDog ? customDog->armorValueFull() : 0;
    setSlider(kArmor, availableArmorCount);
}

void DogController::resetAvailableSlowMoCount() {
    availableSlowMoCount = customDog ? customDog->slowMoValueFull() : 0;
    setSlider(kSlowMo, availableSlowMoCount);
}

void DogController::setSlider(int which, int count) {
    CanvasManager* cm = CanvasManager::instance();
    if (!cm) return;
    Slider* s = which == kFire    ? cm->fireGameSlider
                : which == kArmor ? cm->armorGameSlider
                                  : cm->slowMoGameSlider;
    // The scale is the fixed kSliderFull, not this dog's own maximum: 3 charges show as 0.5 even
    // when 3 is all it can hold. The cast avoids integer division.
    if (s) s->setValue(static_cast<float>(count) / kSliderFull);
}

// The three animators get the same factor so that their clips stay in step when the pace changes.
void DogController::setAnimationSpeed(float speedCoef) {
    if (animator) animator->setFloat("speedAnimation", speedCoef);
    if (colliderController && colliderController->animator)
        colliderController->animator->setFloat("speedAnimation", speedCoef);
    CameraController* cam = CameraController::instance.get();
    if (cam && cam->animator) cam->animator->setFloat("speedAnimation", speedCoef);
}

bool DogController::isBoom() const {
    return currentState == runBoomState;
}

void DogController::createDust() {
    if (!dustPrefab || !movableTransform) return;
    // The offset is in world axes, so the puff starts 0.7 up and 2.5 towards negative z however
    // the body is turned.
    const Vec3 at = movableTransform->position() + kDustOffset;
    GameObject* copy = scene().instantiate(*dustPrefab, at, identityQuat());
    copy->transform().setLocalScale(kDustScale);
    copy->transform().setLocalRotation(yawDeg(180));
    if (rootBone) copy->transform().setParent(rootBone, true);
}

void DogController::startGame() {
    if (animator) animator->setTrigger("run");
    // Sets just the goal; update() makes the half turn at kTurnSpeed, which takes 180 / 450 = 0.4
    // s.
    desiredRotation = transform().localRotation() * yawDeg(180);
}

}  // namespace lh
