/*
 * Turns named events from the dog's animation clips into sounds and a camera jolt:
 * onAnimationEvent() matches the name exactly and calls one method, and an unknown name does
 * nothing.
 */
#include "dog/BulldogScript.h"

#include "dog/CameraController.h"
#include "services/AudioManager.h"

namespace lh {

namespace {
constexpr float kStepShake = 0.1f;  // amplitude and seconds of a landing's jolt
}

void BulldogScript::playRunSound() {
    if (AudioManager* a = AudioManager::instance()) a->run();
}

void BulldogScript::playJumpSound() {
    if (AudioManager* a = AudioManager::instance()) a->jump();
}

void BulldogScript::playDragSound() {
    if (AudioManager* a = AudioManager::instance()) a->drag();
}

void BulldogScript::shakeCam() {
    // A landing that comes while a shake is running is dropped by shake(), so jolts do not add up.
    if (CameraController* cam = CameraController::instance.get()) cam->shake(kStepShake, kStepShake);
}

void BulldogScript::onAnimationEvent(std::string_view name) {
    if (name == "playRunSound")
        playRunSound();
    else if (name == "playJumpSound")
        playJumpSound();
    else if (name == "playDragSound")
        playDragSound();
    else if (name == "ShakeCam")
        shakeCam();
}

}  // namespace lh
