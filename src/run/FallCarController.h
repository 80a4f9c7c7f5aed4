// One falling-car event: each activation throws the car over the road onto a random lane 40
// units ahead, flashes the warning planes while it is in the air, and on landing switches its
// own object off and leaves a fire that rolls with the road. Uses onEnable() (starts the
// event), update() (plane colour and glow) and onDisable() (stops the flash).
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Tween.h"

namespace lh {

class GameObject;
class ObjectTemplate;
class Renderer;
class Transform;

class FallCarController : public Component {
public:
    static constexpr float kFlightSeconds = 2.5f;
    static constexpr float kTurnSeconds = 2;
    static constexpr float kFlashSeconds = 0.3f;
    static constexpr int kFlashLoops = 6;  // even: the flash ends where it began, at 0
    static constexpr float kLandingZ = 40;
    static constexpr float kFireSeconds = 2;

    int side = 0;  // -1, 0, +1: the lanes at x = -9, 0, +9
    Vec3 finishPos{0};
    int finishRot = 90;  // degrees of yaw at the end of the flight
    Transform* carTransform = nullptr;
    int middleX = 0;
    float offset = -1.5f;  // sideways correction of the landing point
    GameObject* flarePlaneObject = nullptr;
    Renderer* planeLeftRenderer = nullptr;
    Renderer* planeRightRenderer = nullptr;
    Color planeColor{0.5f, 0.6f, 0.8f, 0};
    Tween colorTween;
    float haloValue = 0;
    GameObject* haloLeft = nullptr;
    const ObjectTemplate* fireExplosionPrefab = nullptr;

protected:
    void onEnable() override;
    void update() override;
    void onDisable() override;

private:
    void writePlaneColor();
    void land();
    static Routine landingSoundLater(float seconds);
};

}  // namespace lh
