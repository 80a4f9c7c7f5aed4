// The game's time scale: slow motion (a drop to 0.05 that eases back over a few real seconds),
// the lessons' slow pause (a slide to 3 % speed, held), the full pause and real time. Setting
// the scale outright also sets the fixed physics step to 0.02 s × scale. Lifecycle: awake()
// registers the instance, update() eases the scale in real time.
#pragma once

#include "platform/Singleton.h"

namespace lh {

class TimeManager : public Singleton<TimeManager> {
public:
    static constexpr float kFixedStep = 0.02f;  // seconds of real time per physics step
    static constexpr float kSlowPauseFloor = 0.03f;

    float slowdownFactor = 0.05f;  // the scale slow motion starts at
    float slowdownLength = 5;      // real seconds for the scale to rise by 1
    float slowPauseLength = 0.5f;  // real seconds for the scale to fall by 1
    bool slowPauseIsActive = false;
    bool isPaused = false;

    void doSlowMotion();
    void doSlowPause();
    void pause();
    void realTime();

    // "normal", "slowMotion", "slowPause" or "paused", for the state dump.
    const char* stateName() const;

protected:
    void update() override;

private:
    void setScale(float scale);
};

}  // namespace lh
