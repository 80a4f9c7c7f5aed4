/*
 * Keeps a queue of obstacle sets moving with the road. Each update copies the road's speed,
 * shrinks the spacing when due, moves the sets, takes the front one off once it has passed, and
 * only then adds one at the back. An index leaves notUsedIndex when its set is drawn and returns
 * when that set has passed, which keeps it from being drawn again while on the road. resetLevel
 * refills both lists for the next run.
 */
#include "run/WallGenerator.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Template.h"
#include "progress/PlayerSettings.h"
#include "progress/ScoreManager.h"
#include "run/CatsManager.h"
#include "run/PoolManager.h"
#include "run/PoolObject.h"
#include "run/RoadGenerator.h"

namespace lh {

namespace {

// Accepts null because a weak handle in walls may have lost its object.
void giveBack(GameObject* obj) {
    if (!obj) return;
    if (auto* po = obj->getComponent<PoolObject>())
        po->returnToPool();
    else
        obj->scene().destroy(obj);
}

}  // namespace

// Both ends of each window count: 121 and 149 are inside, 120 and 150 are not.
bool WallGenerator::inCatWindow(int score) {
    return (score >= 121 && score <= 149) || (score >= 351 && score <= 369) || (score >= 631 && score <= 649);
}

void WallGenerator::resetChoice() {
    notUsedIndex.clear();
    for (int i = 0; i < kFirstStageCount; ++i) notUsedIndex.push_back(i);
}

void WallGenerator::start() {
    // Room for every index, so that returning a set never allocates mid-run.
    notUsedIndex.reserve(wallPrefabs.size() + 8);
    walls.reserve(16);
    // A reset that ran before this start already holds the first stage; adding it twice would
    // let a set on the road be drawn again.
    if (notUsedIndex.empty()) resetChoice();
}

void WallGenerator::update() {
    const Time& time = engine().time();
    const float now = time.time();
    const float dt = time.deltaTime();

    RoadGenerator* road = RoadGenerator::instance();
    if (road) speed = road->speed;
    if (prevTime == 0) prevTime = now;

    // Going from 180 to 100 by 4 takes 20 steps, each more than 2 seconds after the one before.
    // The last step adds the indices from 6 up; after it this test fails, so they are added only
    // once until resetLevel restores the spacing.
    if (now - prevTime > 2.0f && speed != 0 && plusPosition > kSpacingMin) {
        prevTime = now;
        plusPosition -= kSpacingStep;
        if (plusPosition <= kSpacingMin) {
            plusPosition = kSpacingMin;
            for (int i = kFirstStageCount; i < static_cast<int>(wallPrefabs.size()); ++i)
                notUsedIndex.push_back(i);
        }
    }

    for (auto& w : walls) {
        if (GameObject* o = w.get()) o->transform().translate(Vec3(0, 0, -speed * dt));
    }

    if (!walls.empty()) {
        GameObject* front = walls.front().get();
        if (!front || front->transform().position().z < RoadGenerator::kBehindZ) {
            if (front && front->getComponent<PoolObject>()) {
                front->getComponent<PoolObject>()->returnToPool();
                // The index is found by name, and a set whose name matches no entry adds nothing
                // to the list.
                for (std::size_t i = 0; i < wallPrefabs.size(); ++i) {
                    if (wallPrefabs[i] && wallPrefabs[i]->name() == front->name()) {
                        notUsedIndex.push_back(static_cast<int>(i));
                        break;
                    }
                }
            } else if (front) {
                scene().destroy(front);
            }
            walls.erase(walls.begin());
        }
    }

    CatsManager* cats = CatsManager::instance.get();
    const int score = ScoreManager::instance ? ScoreManager::instance->curScore : 0;
    if (inCatWindow(score) && createWalls && cats && !cats->catsMode) cats->createCats();

    // At most one set is added per frame, up to five on the road. With all six start sets placed,
    // the first draw waits until two have passed: the last one, put at 400, is then near 230, so
    // at a spacing of 180 the new set goes to about 410.
    if (walls.size() <= 4 && createWalls && !notUsedIndex.empty()) {
        Random& rnd = engine().random();
        const int r = rnd.range(0, static_cast<int>(notUsedIndex.size()));
        const int i = notUsedIndex[static_cast<std::size_t>(r)];
        notUsedIndex.erase(notUsedIndex.begin() + r);

        Vec3 position(0, 0, kFirstSetZ);
        if (!walls.empty()) {
            if (GameObject* last = walls.back().get())
                position = last->transform().position() + Vec3(0, 0, plusPosition);
        }
        if (i >= 0 && i < static_cast<int>(wallPrefabs.size()) && wallPrefabs[static_cast<std::size_t>(i)]) {
            if (GameObject* set = place(*wallPrefabs[static_cast<std::size_t>(i)], position))
                walls.emplace_back(set);
            else
                notUsedIndex.push_back(i);  // not on the road, so it stays drawable
        }

        const bool fall = rnd.range(0, 7) == 1;
        PlayerSettings* ps = PlayerSettings::instance();
        if (fall && ps && ps->tutorialMovementIsComplete() && road && road->steps > 150) {
            if (GameObject* car = fallCarObj.get()) car->setActive(true);
        }
    }
}

GameObject* WallGenerator::place(const ObjectTemplate& t, const Vec3& position) {
    GameObject* obj = PoolManager::getObject(t.name(), position, identityQuat());
    // Every set is pooled (checked when the content loads); without a pool there is no set.
    if (!obj) return nullptr;
    obj->transform().setParent(&transform(), true);
    return obj;
}

void WallGenerator::resetLevel() {
    for (auto& w : walls) giveBack(w.get());
    walls.clear();

    PlayerSettings* ps = PlayerSettings::instance();
    const bool shootingLesson = ps && ps->buyTutorialIsComplete() && !ps->shootTutorialIsComplete();
    const int order[6] = {0, 1, shootingLesson ? kShootingLessonSet : 2, 3, 4, 5};
    // The slot number n fixes the position, so a missing start set leaves its place empty and the
    // others stay where they belong, from 0 to 400.
    for (int n = 0; n < 6; ++n) {
        const auto k = static_cast<std::size_t>(order[n]);
        if (k >= startWalls.size() || !startWalls[k]) continue;
        if (GameObject* set = place(*startWalls[k], Vec3(0, 0, static_cast<float>(n) * kStartSetGap)))
            walls.emplace_back(set);
    }

    // The spacing and the choice are reset together: resetChoice drops the second group, and only
    // shrinking from 180 again brings it back.
    plusPosition = kSpacingStart;
    speed = 0;
    resetChoice();
}

}  // namespace lh
