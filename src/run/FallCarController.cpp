/*
 * Plays one car fall per activation. onEnable() resets the look, draws a lane and starts three
 * tweens: flight, turn and flash. The flash drives haloValue, which update() copies to the planes
 * and the halo, and the end of the flight calls land(), which deactivates the object so that it
 * can be used again.
 */
#include "run/FallCarController.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Render.h"
#include "platform/Scene.h"
#include "platform/Template.h"
#include "services/AudioManager.h"

namespace lh {

namespace {
constexpr float kLandingSoundDelay = 1;  // game time after the throw
constexpr float kMarkerHeight = 0.12f;   // just above the road surface
constexpr float kFireScale = 0.8f;
const Vec3 kStart(0, 60, 280);  // above the road, far ahead
}  // namespace

// Static and free of members, so the wait never reads the component. The sound starts 1 s into a
// 2.5 s flight.
Routine FallCarController::landingSoundLater(float seconds) {
    co_await WaitGameSeconds{seconds};
    if (AudioManager* audio = AudioManager::instance()) audio->landing();
}

void FallCarController::writePlaneColor() {
    Renderer* planes[2] = {planeLeftRenderer, planeRightRenderer};
    for (Renderer* r : planes) {
        if (!r) continue;
        // The planes share one material on purpose: both flash together.
        if (const MaterialRef& m = r->sharedMaterial()) m->color = planeColor;
    }
}

void FallCarController::onEnable() {
    haloValue = 0;
    planeColor = Color(0.5f, 0.6f, 0.8f, 0);
    // Written at once, so the planes do not show the alpha of an earlier event until the first
    // update().
    writePlaneColor();

    if (carTransform) {
        carTransform->setPosition(kStart);
        carTransform->setLocalEulerAngles(Vec3(0, 90, 0));
    }

    side = engine().random().range(-1, 2);
    // The path swings out on the side opposite the lane. For side = 1: middleX = -20, landing x =
    // -1.5 + 9 = 7.5, final yaw 45; for side = -1: 20, -10.5 and 135.
    middleX = -20 * side;
    finishPos = Vec3(offset + 9.0f * static_cast<float>(side), 0, kLandingZ);
    finishRot = 90 - 45 * side;
    // The marker leaves out `offset`: it lies at x = 9 when the car aims for 7.5.
    if (flarePlaneObject)
        flarePlaneObject->transform().setPosition(
            Vec3(9.0f * static_cast<float>(side), kMarkerHeight, kLandingZ));

    startRoutine(landingSoundLater(kLandingSoundDelay));

    TweenSystem& tw = tweens();
    if (carTransform) {
        GameObject* car = &carTransform->gameObject();
        // The middle point is at height 80 and z = 240, so the car first rises from 60 and then
        // drops.
        const Vec3 points[3] = {kStart, kStart + Vec3(static_cast<float>(middleX), 20, -40), finishPos};
        // The flight is tied to the car, not to this component, so the callback checks that the
        // component still exists.
        Weak<FallCarController> self(this);
        tw.path(car, std::span<const Vec3>(points, 3), kFlightSeconds, PathType::CatmullRom)
            .setEase(Ease::InQuad)
            .onComplete([self] {
                if (FallCarController* c = self.get()) c->land();
            });
        tw.rotateLocal(car, Vec3(0, static_cast<float>(finishRot), -25), kTurnSeconds);
    }
    Weak<Object> life(this);
    // Six passes of 0.3 s take 1.8 s, so the flash is over before the landing. The elastic ease
    // overshoots, so the value can briefly leave 0..1.
    colorTween =
        tw.floatTo(
              life, [this] { return haloValue; }, [this](float v) { haloValue = v; }, 1.0f, kFlashSeconds)
            .setEase(Ease::InOutElastic)
            .setLoops(kFlashLoops, LoopType::Yoyo);
}

void FallCarController::land() {
    // The landing point is taken before the event switches itself off.
    const Vec3 at = (flarePlaneObject ? flarePlaneObject->transform().position() : finishPos) + Vec3(0, 2, 0);
    // Switching off runs onDisable(), which ends the flash.
    gameObject().setActive(false);
    if (fireExplosionPrefab) {
        if (GameObject* fire = scene().instantiate(*fireExplosionPrefab, at, identityQuat())) {
            fire->transform().setLocalScale(Vec3(kFireScale));
            scene().destroy(fire, kFireSeconds);
        }
    }
    if (AudioManager* audio = AudioManager::instance()) audio->boom();
}

void FallCarController::update() {
    planeColor.a = haloValue;
    writePlaneColor();
    if (haloLeft) haloLeft->setActive(haloValue > 0.5f);
}

void FallCarController::onDisable() {
    colorTween.kill();
}

}  // namespace lh
