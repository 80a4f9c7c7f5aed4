// Stroking the dog in the main menu: a finger dragged over this object's volume is sampled at
// most twice a second of game time, and a move of more than 0.3 units between samples starts
// one "pet" animation; resting or leaving the object ends the stroke. Lifecycle: update() only.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

namespace lh {

class Camera;

class ObjectSwipeDetector : public Component {
public:
    static constexpr float kSampleGap = 0.5f;   // seconds of game time between samples
    static constexpr float kStrokeMove = 0.3f;  // world units between samples that count

    Camera* cam = nullptr;  // the main camera when unset
    float prevSwipeTime = 0;
    Vec3 startPos{0};
    bool petStarted = false;  // the stroke's "pet" has been started
    bool isKick = false;      // the press began on the object

    // One stroke's "pet" animation, as a finger's stroke starts it (the keyboard's press).
    static void pet();

protected:
    void update() override;
};

}  // namespace lh
