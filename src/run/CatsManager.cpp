/*
 * Drives a visit by giving each cat a goal, a speed and an arrival callback; the walking and
 * shooting happen in CatController. createCats() starts the walk in and a timer, whose end calls
 * endVisit() to send the cats back, while runAway() overrides whatever goal they have. resetCats()
 * drops the visit at once. All four also switch wall creation, and catsMode marks a visit that
 * runAway() may still interrupt.
 */
#include "run/CatsManager.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "run/CatController.h"
#include "run/RoadGenerator.h"
#include "run/WallGenerator.h"

namespace lh {

namespace {

// The arguments are copied into the coroutine frame, so they outlast the call that starts the
// wait. The plain function pointer lets a lambda written inside the class reach the private
// endVisit().
Routine endVisitLater(CatsManager* self, float seconds, void (*done)(CatsManager*)) {
    co_await WaitGameSeconds{seconds};
    done(self);
}

void setCreateWalls(bool v) {
    if (WallGenerator* wg = WallGenerator::instance()) wg->createWalls = v;
}

}  // namespace

void CatsManager::awake() {
    instance = this;
    bombs.reserve(64);
}

void CatsManager::onDestroy() {
    // A newer manager may have taken the slot in its own awake(); only the current holder may
    // clear it.
    if (instance.get() == this) instance.reset();
}

void CatsManager::createCats() {
    catsMode = true;
    struct Side {
        GameObject* cat;
        float x;
    };
    const Side sides[2] = {{rightCat, kCatX}, {leftCat, -kCatX}};
    for (const Side& s : sides) {
        if (!s.cat) continue;
        s.cat->setActive(true);
        s.cat->transform().setPosition(Vec3(s.x, 0, 0));
        if (auto* c = s.cat->getComponent<CatController>()) {
            c->setDesiredPos(s.cat->transform().position() + Vec3(0, 0, kWalkIn), kWalkSpeed);
            // The callback is stored in the very controller it captures, so the raw pointer does
            // not outlive its target.
            c->callback = [c] { c->shoot(); };
        }
    }
    setCreateWalls(false);
    // A second call during a visit restarts the full wait instead of leaving two timers running.
    stopRoutine(m_endVisit);
    m_endVisit = startRoutine(endVisitLater(this, kVisitSeconds, [](CatsManager* m) {
        // Cleared first, so visitPending() is already false while endVisit() runs.
        m->m_endVisit = {};
        m->endVisit();
    }));
}

void CatsManager::endVisit() {
    RoadGenerator* road = RoadGenerator::instance();
    // A stopped road means the crash has already sent the cats away.
    if (!road || !(road->speed > 0)) return;
    GameObject* cats[2] = {rightCat, leftCat};
    for (int i = 0; i < 2; ++i) {
        GameObject* cat = cats[i];
        if (!cat) continue;
        auto* c = cat->getComponent<CatController>();
        if (!c) continue;
        c->stopShoot();
        // Relative to where the cat stands: one that has reached z = 36 is sent to 36 - 27 = 9.
        c->setDesiredPos(cat->transform().position() + Vec3(0, 0, kWalkOut), kWalkSpeed);
        // Only the right cat's arrival ends catsMode, so until then a crash can still turn both
        // into runAway().
        if (i == 0) {
            c->callback = [this] {
                catsMode = false;
                if (rightCat) rightCat->setActive(false);
            };
        } else {
            c->callback = [this] {
                if (leftCat) leftCat->setActive(false);
            };
        }
    }
    // Walls resume as the cats set off, not when they are gone.
    setCreateWalls(true);
}

void CatsManager::runAway() {
    if (!catsMode) return;
    GameObject* cats[2] = {rightCat, leftCat};
    for (GameObject* cat : cats) {
        if (!cat) continue;
        auto* c = cat->getComponent<CatController>();
        if (!c) continue;
        c->setDesiredPos(cat->transform().position() + Vec3(0, 0, kFleeDistance), kFleeSpeed);
        // Replaces any callback still waiting from the walk in or out. Whichever cat arrives first
        // clears catsMode.
        c->callback = [this, cat] {
            catsMode = false;
            cat->setActive(false);
        };
    }
    setCreateWalls(true);
}

void CatsManager::resetCats() {
    for (auto& b : bombs)
        if (GameObject* o = b.get()) scene().destroy(o);
    bombs.clear();
    setCreateWalls(true);
    catsMode = false;
    if (leftCat) leftCat->setActive(false);
    if (rightCat) rightCat->setActive(false);
    // A timer left from this run would otherwise end a visit started in the next one.
    stopRoutine(m_endVisit);
    m_endVisit = {};
}

// Draws without putting back and refills when one lane is left. Center then Right leaves Left, so
// the list returns to three; the third draw may therefore repeat Right, but the two of a pair
// always differ.
BombController::Position CatsManager::getRandomPos() {
    if (randomPositions.empty())
        randomPositions = {BombController::Position::Left, BombController::Position::Center,
                           BombController::Position::Right};
    const int i = engine().random().range(0, static_cast<int>(randomPositions.size()));
    const BombController::Position p = randomPositions[static_cast<std::size_t>(i)];
    randomPositions.erase(randomPositions.begin() + i);
    if (randomPositions.size() == 1) {
        randomPositions.clear();
        randomPositions.push_back(BombController::Position::Left);
        randomPositions.push_back(BombController::Position::Center);
        randomPositions.push_back(BombController::Position::Right);
    }
    return p;
}

}  // namespace lh
