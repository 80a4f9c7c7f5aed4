#include "run/CatController.h"

#include <algorithm>

#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Template.h"
#include "run/BombController.h"
#include "run/CatsManager.h"
#include "run/RoadGenerator.h"
#include "run/WallGenerator.h"
#include "services/AudioManager.h"

namespace lh {

namespace {
constexpr float kSmokeSeconds = 1.0f;  // game time; the puff is gone long before the next shot
const Vec3 kMuzzleOffset(0, 3, 1);
constexpr float kBombScale = 0.7f;
}  // namespace

void CatController::setDesiredPos(const Vec3& pos, float speed) {
    desiredPosition = pos;
    moveSpeed = speed;
}

void CatController::update() {
    Transform& t = transform();
    const Vec3 p = t.position();
    if (!sameVec(p, desiredPosition)) {
        callbackIsDone = false;
        t.setPosition(moveTowards(p, desiredPosition, moveSpeed * engine().time().deltaTime()));
    } else if (!callbackIsDone) {
        callbackIsDone = true;
        // A copy: the callback may hand the cat a new one (or switch the cat off).
        Callback cb = callback;
        if (cb) cb();
    }
}

Routine CatController::shootLater(CatController* self) {
    co_await WaitGameSeconds{kShotInterval};
    self->m_nextShot = {};
    self->shoot();
}

void CatController::scheduleShot() {
    stopRoutine(m_nextShot);
    m_nextShot = startRoutine(shootLater(this));
}

void CatController::shoot() {
    WallGenerator* wg = WallGenerator::instance();
    RoadGenerator* road = RoadGenerator::instance();
    const bool clear = !wg || wg->walls.size() <= 1;
    if (!clear || !road || road->speed == 0) {
        scheduleShot();
        return;
    }
    if (gunAnimator) gunAnimator->setTrigger("shoot");
    scheduleShot();

    Scene& sc = scene();
    const Vec3 gunPos = gun ? gun->transform().position() : transform().position();
    Vec3 smokePos = gunPos + kMuzzleOffset;
    if (smokePuff) {
        if (GameObject* smoke = sc.instantiate(*smokePuff, smokePos, identityQuat(), &gameObject())) {
            smokePos = smoke->transform().position();
            sc.destroy(smoke, kSmokeSeconds);
        }
    }
    if (AudioManager* audio = AudioManager::instance()) audio->bombShoot();

    if (!bombPrefab) return;
    GameObject* bomb = sc.instantiate(*bombPrefab, smokePos, identityQuat());
    if (!bomb) return;
    CatsManager* cats = CatsManager::instance.get();
    if (cats) {
        // Bombs long gone leave their places, so a long attack never grows the list.
        auto& list = cats->bombs;
        list.erase(std::remove_if(list.begin(), list.end(), [](const Weak<GameObject>& b) { return !b; }),
                   list.end());
        list.emplace_back(bomb);
    }
    bomb->transform().setLocalScale(Vec3(kBombScale));
    const BombController::Position lane = cats ? cats->getRandomPos() : BombController::Position::Center;
    if (auto* b = bomb->getComponent<BombController>()) b->shoot(lane);
}

void CatController::stopShoot() {
    stopRoutine(m_nextShot);
    m_nextShot = {};
}

void CatController::onDisable() {
    // The routine itself ends with the component; the handle must not outlive it.
    m_nextShot = {};
}

}  // namespace lh
