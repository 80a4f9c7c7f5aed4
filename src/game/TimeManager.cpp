/*
 * Sets and eases the engine's time scale. The public methods jump to a scale through setScale(),
 * and update() then moves it gradually, measured in unscaled time so that the easing does not slow
 * itself down. The two flags choose what update() does: isPaused stops it, slowPauseIsActive
 * slides down, and with neither it rises to 1.
 */
#include "game/TimeManager.h"

#include <algorithm>

#include "dog/DogController.h"
#include "game/CanvasManager.h"
#include "game/GameManager.h"
#include "platform/Engine.h"
#include "platform/Ui.h"

namespace lh {

void TimeManager::setScale(float scale) {
    Time& t = engine().time();
    t.setTimeScale(scale);
    // Shrinking the step with the scale keeps physics smooth: at 0.05 it is 0.001 s of game time.
    t.setFixedDeltaTime(kFixedStep * scale);
}

void TimeManager::doSlowMotion() {
    setScale(slowdownFactor);
    GameManager* gm = GameManager::instance();
    if (gm) gm->setSlowMoButtonEnable(false);
    CanvasManager* cm = CanvasManager::instance();
    if (cm && cm->slowMoGameSlider && gm && gm->dog)
        cm->slowMoGameSlider->setValue(static_cast<float>(gm->dog->availableSlowMoCount) /
                                       DogController::kSliderFull);
}

void TimeManager::doSlowPause() {
    slowPauseIsActive = true;
    setScale(1);
    if (GameManager* gm = GameManager::instance()) gm->setSlowMoButtonEnable(false);
}

void TimeManager::pause() {
    isPaused = true;
    setScale(0);
}

void TimeManager::realTime() {
    slowPauseIsActive = false;
    isPaused = false;
    setScale(1);
}

void TimeManager::update() {
    // Without this the rise below would lift the scale off 0 again.
    if (isPaused) return;
    Time& t = engine().time();
    const float dt = t.unscaledDeltaTime();
    // The gradual changes leave the physics step where the last outright setting put it.
    if (slowPauseIsActive) {
        // From 1 down to 0.03 takes 0.97 × 0.5 = 0.485 real seconds.
        t.setTimeScale(std::clamp(t.timeScale() - dt / slowPauseLength, kSlowPauseFloor, 1.0f));
        return;
    }
    // From 0.05 back to 1 takes 0.95 × 5 = 4.75 real seconds. The clamp ends on exactly 1, which
    // the comparison below needs.
    t.setTimeScale(std::clamp(t.timeScale() + dt / slowdownLength, 0.0f, 1.0f));
    if (t.timeScale() == 1.0f) {
        CanvasManager* cm = CanvasManager::instance();
        if (cm && cm->slowMoButton && !cm->slowMoButton->interactable())
            if (GameManager* gm = GameManager::instance()) gm->setSlowMoButtonEnable(true);
    }
}

const char* TimeManager::stateName() const {
    if (isPaused) return "paused";
    if (slowPauseIsActive) return "slowPause";
    return engine().time().timeScale() < 1.0f ? "slowMotion" : "normal";
}

}  // namespace lh
