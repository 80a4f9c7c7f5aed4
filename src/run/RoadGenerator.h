// The endless road of a run: moves the chain of segments, the flying car and the loose shield
// icon towards the camera at the run speed, ramps that speed, counts the distance in steps
// (the score), recycles the segment that has passed and attaches the next one at the far end,
// with landmarks once their distance is reached. Uses awake() (instance, startSpeed), start()
// (road stands) and update().
#pragma once

#include <vector>

#include "platform/GameObject.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Singleton.h"

namespace lh {

class ObjectTemplate;

class RoadGenerator : public Singleton<RoadGenerator> {
public:
    struct Road {
        // A template (in roadPrefabs, startRoadPrefab and sights) or a placed segment (in roads).
        const ObjectTemplate* prefab = nullptr;
        Weak<GameObject> obj;
        int lengthCoef = 1;  // in segment lengths of kSegmentLength
    };
    struct Sight {
        Road road;
        int distance = 0;  // steps from which it may be placed
        bool passed = false;
    };

    static constexpr float kSegmentLength = 82.6f;
    static constexpr float kBehindZ = -90.0f;  // behind the dog: recycled or removed
    static constexpr float kStepLength = 10.0f;
    static constexpr float kRunSpeed = 50.0f;
    static constexpr float kLaneX[3] = {-9.0f, 0.0f, 9.0f};

    float startSpeed = 0;
    float speed = 0.9f;  // world units per second; 0 = the world stands still
    const ObjectTemplate* startRoadPrefab = nullptr;
    std::vector<Road> roads;        // live, nearest first
    std::vector<Road> roadPrefabs;  // entry 0 plain, entry 1 comes with the flying car
    const ObjectTemplate* flyCarPrefab = nullptr;
    Weak<GameObject> flyCar;
    float steps = 0;
    float prevTime = 0;  // game time of the last ramp step; 0: the ramp clock has not started
    Weak<GameObject> mainRoad;
    float maxSpeed = 50;
    std::vector<Sight> sights;  // in the order they are to appear
    int sightIndex = 0;
    const ObjectTemplate* shieldIconPrefab = nullptr;
    Weak<GameObject> shieldIconObject;

    // The last coefficient handed to the dog's run animations (1 at rest, about 1.7 at the top).
    float animationSpeed = 1;

    void resetLevel();
    void startLevel();

    // 1 + 0.7 of the way from startSpeed to the ceiling; 1 while the road stands.
    float animationCoefficient() const;
    // The movement lesson is done: flying cars and every kind of segment may come.
    bool movementTutorialComplete() const;

protected:
    void awake() override;
    void start() override;
    void update() override;

private:
    void recycleFront();
    GameObject* place(const ObjectTemplate& t, const Vec3& position, bool logWhenEmpty);
    void setDogAnimationSpeed(float coef);
};

}  // namespace lh
