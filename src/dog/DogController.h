// The running dog: its lane and sideways move, turning, jump and duck requests, the laser
// shot, shields, dust, and the run's fire, armor and slow-motion charges with their sliders.
// Sits on the dog's root next to CustomDog. Lifecycle: awake() takes the CustomDog, start()
// takes the present placement as the goal, update() moves, regains fire and tells the camera
// about a duck.
#pragma once

#include <cstdint>

#include "dog/ShieldController.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"

namespace lh {

class Animator;
class CustomDog;
class DogColliderController;
class GameObject;
class ObjectTemplate;
class Transform;

class DogController : public Component {
public:
    enum class TrackPos : std::int32_t { Left = 0, Center = 1, Right = 2 };

    static constexpr float kLaneWidth = 9;    // world units between two lanes
    static constexpr float kFireRegain = 3;   // seconds of game time per regained charge
    static constexpr float kTurnSpeed = 450;  // degrees per second of game time
    static constexpr float kSliderFull = 6;   // charges that fill a slider

    Animator* animator = nullptr;           // the model's controller
    Transform* movableTransform = nullptr;  // the moving body: shots, dust and shields start here
    int currentState = 0;                   // full-path hash of the base layer's state, each frame
    int runState;
    int jumpState;
    int downState;
    int presentState;
    int runBoomState;
    Vec3 desiredPosition{0};
    Quat desiredRotation{1, 0, 0, 0};
    TrackPos trackPos = TrackPos::Center;
    const ObjectTemplate* laserPrefab = nullptr;
    Weak<GameObject> laserObject;  // the shot in flight; it removes itself
    const ObjectTemplate* dustPrefab = nullptr;
    const ObjectTemplate* shieldPrefab = nullptr;
    Transform* mainBone = nullptr;  // shields hang here
    Transform* rootBone = nullptr;  // dust hangs here; shields follow it
    DogColliderController* colliderController = nullptr;
    int availableArmorCount = 0;
    int availableFireCount = 0;
    int availableSlowMoCount = 0;  // spent by the game manager
    float lastShootTime = 0;       // game time of the last shot or regained charge
    CustomDog* customDog = nullptr;
    bool cameraAnimatorDown = false;          // a duck the camera has not yet followed
    Weak<ShieldController> shieldController;  // the shield shown, if any; hits pass while set
    float sidewaysSpeed = 64.28571f;          // sideways units per second: a lane in 0.14 s

    DogController();

    // Sets the goal and the lane from the sign of its x; plays the jump sound.
    void setDesiredPos(const Vec3& pos);
    // Places the root at once and makes it the goal.
    void setPosition(const Vec3& pos);
    void jump();
    void down();
    // Fires a laser when a charge is left and no earlier shot is still flying.
    void shoot();
    void createShield();
    // Takes one armor charge; true when a worn device absorbed the hit.
    bool damage();
    void resetAvailableFireCount();
    void resetAvailableArmorCount();
    void resetAvailableSlowMoCount();
    // "speedAnimation" on the dog's, the contact volume's and the camera's controllers.
    void setAnimationSpeed(float speedCoef);
    bool isBoom() const;
    void createDust();
    // Turns the dog round and starts the run animation (not used by the game's own flow).
    void startGame();

    static TrackPos laneOf(float x) {
        return x < 0 ? TrackPos::Left : (x > 0 ? TrackPos::Right : TrackPos::Center);
    }
    static const char* trackPosName(TrackPos t);

protected:
    void awake() override;
    void start() override;
    void update() override;

private:
    void placeCameraObject();
    void setSlider(int which, int count);
};

}  // namespace lh
