// Puts the obstacle sets on the road: the six start sets of every run, then random sets from
// those not on the road at a spacing that shrinks from 180 to 100 (which also unlocks the
// second group once per run). Moves and recycles the sets with the road, calls the cats in
// their score windows and releases the falling car. Uses start() and update().
#pragma once

#include <vector>

#include "platform/GameObject.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Singleton.h"

namespace lh {

class ObjectTemplate;

class WallGenerator : public Singleton<WallGenerator> {
public:
    static constexpr float kSpacingStart = 180;
    static constexpr float kSpacingMin = 100;
    static constexpr float kSpacingStep = 4;
    static constexpr float kFirstSetZ = 240;   // where a new set goes when none is on the road
    static constexpr float kStartSetGap = 80;  // between the start sets
    static constexpr int kFirstStageCount = 6;
    static constexpr int kStartSetCount = 7;
    static constexpr int kShootingLessonSet = 6;

    float speed = 0.9f;                              // copied from the road every frame
    std::vector<Weak<GameObject>> walls;             // live sets, nearest first
    std::vector<const ObjectTemplate*> wallPrefabs;  // 0-5 first stage, 6 and above unlocked later
    std::vector<const ObjectTemplate*> startWalls;   // entry 6 is the shooting lesson
    float plusPosition = kSpacingStart;
    std::vector<int> notUsedIndex;  // indices of wallPrefabs that may be drawn next
    Weak<GameObject> fallCarObj;
    float prevTime = 0;  // game time of the last spacing step; 0: the clock has not started
    bool wallIsEnabled = true;
    bool createWalls = false;

    void resetLevel();

    // The score windows in which the cats come.
    static bool inCatWindow(int score);

protected:
    void start() override;
    void update() override;

private:
    GameObject* place(const ObjectTemplate& t, const Vec3& position);
    void resetChoice();
};

}  // namespace lh
