#include "run/RoadGenerator.h"

#include "dog/DogController.h"
#include "game/CanvasManager.h"
#include "game/GameManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Template.h"
#include "progress/PlayerSettings.h"
#include "tutorial/TutorialManager.h"
#include "progress/ScoreManager.h"
#include "run/PoolManager.h"
#include "run/PoolObject.h"

namespace lh {

namespace {

const Quat kSegmentRotation = yawDeg(180);

// A placed object goes back to its pool when it has one, otherwise it is destroyed.
void giveBack(GameObject* obj) {
    if (!obj) return;
    if (auto* po = obj->getComponent<PoolObject>())
        po->returnToPool();
    else
        obj->scene().destroy(obj);
}

// Moves an object along z; true when it is then behind the dog and should be removed.
bool moveAlong(GameObject* obj, float dz) {
    Transform& t = obj->transform();
    Vec3 p = t.position();
    p.z += dz;
    t.setPosition(p);
    return p.z < RoadGenerator::kBehindZ;
}

}  // namespace

void RoadGenerator::awake() {
    Singleton<RoadGenerator>::awake();
    startSpeed = speed;
    roads.reserve(16);
    gameObject().reserveChildren(128);
}

void RoadGenerator::start() {
    speed = 0;
}

void RoadGenerator::startLevel() {
    speed = kRunSpeed;
}

float RoadGenerator::animationCoefficient() const {
    if (speed == 0) return 1;
    const float span = maxSpeed + 0.1f - startSpeed;
    if (span == 0) return 1;
    return 1 + 0.7f * (speed - startSpeed) / span;
}

void RoadGenerator::setDogAnimationSpeed(float coef) {
    animationSpeed = coef;
    // The dog's own, its collider's and the camera's run animations follow this coefficient.
    GameManager* gm = GameManager::instance();
    if (gm && gm->dog) gm->dog->setAnimationSpeed(coef);
}

bool RoadGenerator::movementTutorialComplete() const {
    // The lesson's own flag, which turns true as its third step ends, mid-run; the saved flag
    // follows only when its reward is claimed. A scene without lessons goes by the save.
    if (TutorialManager* t = TutorialManager::instance()) return t->tutorialMovementIsComplete;
    PlayerSettings* ps = PlayerSettings::instance();
    return ps && ps->tutorialMovementIsComplete();
}

void RoadGenerator::update() {
    const Time& time = engine().time();
    const float now = time.time();
    const float dt = time.deltaTime();

    if (prevTime == 0) prevTime = now;
    if (now - prevTime > 4.0f && speed != 0) {
        prevTime = now;
        speed += startSpeed * 0.05f;
        if (speed > maxSpeed) speed = maxSpeed;
    }

    setDogAnimationSpeed(animationCoefficient());

    steps += speed * 0.1f * dt;
    const float dz = -speed * dt;

    if (CanvasManager* cm = CanvasManager::instance()) {
        if (GameObject* board = cm->startMenuCanvasObject) {
            Transform& t = board->transform();
            if (t.position().z > -10.0f && speed > 0) t.translate(Vec3(0, 0, -0.5f * speed * dt));
        }
    }

    if (GameObject* road = mainRoad.get()) {
        Transform& t = road->transform();
        if (t.position().z > kBehindZ && speed > 0) t.translate(Vec3(0, 0, dz));
        if (t.position().z <= kBehindZ && road->activeSelf()) road->setActive(false);
    }

    for (Road& r : roads)
        if (GameObject* o = r.obj.get()) moveAlong(o, dz);

    if (GameObject* icon = shieldIconObject.get()) {
        if (moveAlong(icon, dz)) {
            scene().destroy(icon);
            shieldIconObject.reset();
        }
    }
    if (GameObject* car = flyCar.get()) {
        if (moveAlong(car, dz)) {
            scene().destroy(car);
            flyCar.reset();
        }
    }

    recycleFront();

    // A float beyond the int range has no int value; a score that long stops at the end.
    if (ScoreManager* sm = ScoreManager::instance)
        sm->setCurScore(steps >= 2147483647.0f ? 2147483647 : static_cast<int>(steps));
}

void RoadGenerator::recycleFront() {
    if (roads.empty()) return;
    Road& front = roads.front();
    GameObject* frontObj = front.obj.get();
    // A segment destroyed by someone else is dropped as if it had passed.
    if (frontObj && frontObj->transform().position().z >= kBehindZ * static_cast<float>(front.lengthCoef))
        return;

    giveBack(frontObj);
    roads.erase(roads.begin());
    if (roads.empty() || roadPrefabs.empty()) return;  // nothing to attach to, or nothing to attach

    const Road* next = nullptr;
    if (sightIndex < static_cast<int>(sights.size()) &&
        steps >= static_cast<float>(sights[sightIndex].distance) && !sights[sightIndex].passed) {
        sights[sightIndex].passed = true;
        next = &sights[sightIndex].road;
        sightIndex += 1;
    }

    const Road& last = roads.back();
    GameObject* lastObj = last.obj.get();
    const Vec3 lastPos = lastObj ? lastObj->transform().position() : Vec3(0);
    const Vec3 position = lastPos + Vec3(0, 0, static_cast<float>(last.lengthCoef) * kSegmentLength);

    if (!next) {
        Random& rnd = engine().random();
        const int d = rnd.range(0, static_cast<int>(roadPrefabs.size()));
        if (d == 1 && flyCar) {
            next = &roadPrefabs[0];
        } else if (!movementTutorialComplete()) {
            next = &roadPrefabs[0];
        } else if (d == 1) {
            if (flyCarPrefab) flyCar = scene().instantiate(*flyCarPrefab, position, kSegmentRotation);
            next = &roadPrefabs[1];
        } else {
            next = &roadPrefabs[static_cast<std::size_t>(d)];
        }
    }
    if (!next->prefab) return;

    GameObject* obj = place(*next->prefab, position, true);
    roads.push_back(Road{next->prefab, obj, next->lengthCoef});

    Random& rnd = engine().random();
    if (rnd.range(0, 12) == 1 && !shieldIconObject && shieldIconPrefab) {
        const int lane = rnd.range(0, 3);
        const Vec3 at = obj->transform().position() +
                        Vec3(kLaneX[lane], 2, static_cast<float>(next->lengthCoef) * kSegmentLength);
        shieldIconObject = scene().instantiate(*shieldIconPrefab, at, kSegmentRotation);
    }
}

GameObject* RoadGenerator::place(const ObjectTemplate& t, const Vec3& position, bool logWhenEmpty) {
    GameObject* obj = PoolManager::getObject(t.name(), position, kSegmentRotation);
    if (!obj) {
        if (logWhenEmpty) engine().log().write("Instantiate");
        obj = scene().instantiate(t, position, kSegmentRotation);
    }
    obj->transform().setParent(&transform(), true);
    return obj;
}

void RoadGenerator::resetLevel() {
    sightIndex = 0;
    for (Sight& s : sights) s.passed = false;

    for (Road& r : roads) giveBack(r.obj.get());
    roads.clear();

    if (GameObject* car = flyCar.get()) scene().destroy(car);
    flyCar.reset();

    for (int i = 0; i < 5; ++i) {
        const ObjectTemplate* t =
            i < 2 ? startRoadPrefab : (roadPrefabs.empty() ? nullptr : roadPrefabs[0].prefab);
        if (!t) continue;
        // The reset relies on the pools; a missing pool is caught by the content checks, and a
        // fresh copy here keeps the road whole rather than leaving a hole.
        GameObject* obj = place(*t, Vec3(0, 0, static_cast<float>(i) * kSegmentLength), false);
        roads.push_back(Road{t, obj, 1});
    }

    steps = 0;
    prevTime = 0;
    setDogAnimationSpeed(1);
    if (GameObject* road = mainRoad.get()) road->setActive(true);
}

}  // namespace lh
