#include "game/TimeManager.h"

#include <algorithm>

#include "dog/DogController.h"
#include "game/CanvasManager.h"
#include "game/GameManager.h"
#include "platform/Engine.h"
#include "platform/UI.h"

namespace lh {

void TimeManager::setScale(float scale) {
    Time& t = engine().time();
    t.setTimeScale(scale);
    t.setFixedDeltaTime(kFixedStep * scale);
}

void TimeManager::DoSlowmotion() {
    setScale(slowdownFactor);
    GameManager* gm = GameManager::instance();
    if (gm) gm->setSlowMoBtnEnable(false);
    CanvasManager* cm = CanvasManager::instance();
    if (cm && cm->slowMoGameSlider && gm && gm->dog)
        cm->slowMoGameSlider->setValue(static_cast<float>(gm->dog->availableSlowMoCount) /
                                       DogController::kSliderFull);
}

void TimeManager::DoSlowPause() {
    m_slowPauseIsActive = true;
    setScale(1);
    if (GameManager* gm = GameManager::instance()) gm->setSlowMoBtnEnable(false);
}

void TimeManager::pause() {
    m_isPause = true;
    setScale(0);
}

void TimeManager::realTime() {
    m_slowPauseIsActive = false;
    m_isPause = false;
    setScale(1);
}

void TimeManager::update() {
    if (m_isPause) return;
    Time& t = engine().time();
    const float dt = t.unscaledDeltaTime();
    // The gradual changes leave the physics step where the last outright setting put it.
    if (m_slowPauseIsActive) {
        t.setTimeScale(std::clamp(t.timeScale() - dt / slowpauseLength, kSlowPauseFloor, 1.0f));
        return;
    }
    t.setTimeScale(std::clamp(t.timeScale() + dt / slowdownLength, 0.0f, 1.0f));
    if (t.timeScale() == 1.0f) {
        CanvasManager* cm = CanvasManager::instance();
        if (cm && cm->slowMoBtn && !cm->slowMoBtn->interactable())
            if (GameManager* gm = GameManager::instance()) gm->setSlowMoBtnEnable(true);
    }
}

const char* TimeManager::stateName() const {
    if (m_isPause) return "paused";
    if (m_slowPauseIsActive) return "slowPause";
    return engine().time().timeScale() < 1.0f ? "slowMotion" : "normal";
}

}  // namespace lh
