/*
 * Each call to look() rebuilds a flat snapshot of the scene: it clears the counts, copies the
 * road's and the swipe controls' state, measures the dog, then gathers walls, coins, bombs and the
 * shield icon into the fixed arrays. The order matters: the later passes drop boxes by `rear`,
 * which the dog pass sets, and place airborne bombs with `speed`, taken from the road before them.
 * Entries at or past hurdleCount and pickupCount are leftovers of earlier looks and must not be
 * read.
 */
#include "app/AutoplaySight.h"

#include <algorithm>
#include <cmath>

#include "dog/DogColliderController.h"
#include "dog/DogController.h"
#include "dog/SwipeController.h"
#include "game/GameManager.h"
#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "run/BombController.h"
#include "run/CatsManager.h"
#include "run/CoinController.h"
#include "run/RoadGenerator.h"
#include "run/WallController.h"
#include "run/WallGenerator.h"

namespace lh {

namespace {

// Anything further than this is a speck on the horizon: not worth thinking about yet.
constexpr float kSightZ = 400;

// The index fills the high half and the generation the low one, so index 5 with generation 2 gives
// 0x500000002. The cast comes before the shift because a 32-bit value cannot be shifted by 32.
std::uint64_t idOf(const Object& o) {
    return (static_cast<std::uint64_t>(o.handleIndex()) << 32) | o.handleGeneration();
}

// Null means either no collider or one that is switched off, so callers need a single check for
// "nothing to touch here".
const Collider* liveVolume(const GameObject& o) {
    const Collider* c = o.getComponent<Collider>();
    return c && c->isActiveAndEnabled() ? c : nullptr;
}

}  // namespace

const char* AutoplaySight::kindName(Kind k) {
    switch (k) {
        case Kind::Low:
            return "low wall";
        case Kind::Tall:
            return "tall wall";
        case Kind::Bar:
            return "crossroad";
        case Kind::Bomb:
            return "bomb";
    }
    // Reached only when k holds a value outside the enumerators.
    return "unknown";
}

// The inverse of laneX, with lane centres at -9, 0 and 9. An x of 5 rounds to 1 and gives lane 2,
// while -4 rounds to 0 and gives lane 1. The clamp catches positions beyond the outer lanes: 20
// would give 3 and becomes 2.
int AutoplaySight::laneOf(float x) {
    const int lane = static_cast<int>(std::lround(x / 9.0f)) + 1;
    return std::clamp(lane, 0, 2);
}

void AutoplaySight::look() {
    // Cleared before the early return below, so a missing manager leaves an empty sight that is
    // not live. The other fields keep the values of the last full look.
    hurdleCount = 0;
    pickupCount = 0;
    live = false;
    hasDog = false;

    GameManager* gm = GameManager::instance();
    RoadGenerator* road = RoadGenerator::instance();
    SwipeController* sc = SwipeController::instance();
    if (!gm || !road || !sc) return;
    speed = road->speed;
    live = gm->state == GameManager::State::Play && sc->enabled();
    left = sc->swipeLeftEnabled;
    right = sc->swipeRightEnabled;
    up = sc->swipeUpEnabled;
    down = sc->swipeDownEnabled;
    tap = sc->clickEnabled;

    if (DogController* dog = gm->dog) {
        const GameObject* volume = nullptr;
        if (DogColliderController* cc = dog->colliderController) {
            // The run clips play at the tempo the road sets: the same on the volume's controller.
            if (const Animator* a = cc->gameObject().getComponent<Animator>()) clipSpeed = a->getFloat("speedAnimation");
            volume = cc->gameObject().findChild("PlayerVolume");
        }
        // Without an enabled PlayerVolume collider hasDog stays false and the box fields keep
        // their old values, so a reader has to check hasDog first.
        if (const Collider* c = volume ? liveVolume(*volume) : nullptr) {
            const Bounds b = c->worldBounds();
            hasDog = true;
            x = b.center().x;
            halfWidth = b.extents().x;
            rear = b.min.z;
            front = b.max.z;
            floor = b.min.y;
            top = b.max.y;
            // Its height standing: the box as built (a duck scales the volume's object).
            if (const auto* box = dynamic_cast<const BoxCollider*>(c)) height = box->size.y;
        }
        lane = static_cast<int>(dog->trackPos);
        laneSpeed = dog->sidewaysSpeed;
        fire = dog->availableFireCount;
        laserFlying = static_cast<bool>(dog->laserObject);
        shield = static_cast<bool>(dog->shieldController);
    }
    // Written as a negated comparison so that NaN is replaced too, along with zero and negative
    // tempos.
    if (!(clipSpeed > 0)) clipSpeed = 1;

    // Returns null once the array is full, so a caller that adjusts the entry must check. Slots
    // are reused from look to look, which is why each field is written here, `flying` included.
    auto addHurdle = [this](const GameObject& o, Kind kind, const Bounds& b) -> Hurdle* {
        if (hurdleCount >= kMaxHurdles) return nullptr;
        Hurdle& h = hurdles[static_cast<std::size_t>(hurdleCount++)];
        h.kind = kind;
        h.x0 = b.min.x;
        h.x1 = b.max.x;
        h.nearZ = b.min.z;
        h.farZ = b.max.z;
        h.bottom = b.min.y;
        h.top = b.max.y;
        h.id = idOf(o);
        h.flying = false;
        h.shootable = kind != Kind::Bar;
        return &h;
    };
    auto addPickup = [this](const Vec3& p, bool shield) {
        if (pickupCount >= kMaxPickups) return;
        // Pickup declares z before y, so the order here differs from that of Vec3.
        pickups[static_cast<std::size_t>(pickupCount++)] = Pickup{p.x, p.z, p.y, shield};
    };

    if (WallGenerator* wg = WallGenerator::instance()) {
        for (const Weak<GameObject>& set : wg->walls) {
            const GameObject* root = set.get();
            if (!root || !root->activeInHierarchy()) continue;
            for (const GameObject* item : root->children()) {
                if (!item->activeInHierarchy()) continue;
                const Collider* c = liveVolume(*item);
                if (!c) continue;
                const Bounds b = c->worldBounds();
                // The near limit follows the dog, the far one is a fixed world z. With rear at 2,
                // a box ending at -19 is dropped and one ending at -10 is kept.
                if (b.max.z < rear - 20 || b.min.z > kSightZ) continue;
                // An item with a WallController is never taken for a coin, and a wall type other
                // than the two below adds nothing.
                if (const WallController* w = item->getComponent<WallController>()) {
                    if (w->type == WallController::Type::CrossRoad)
                        addHurdle(*item, Kind::Bar, b);
                    else if (w->type == WallController::Type::Wall)
                        // Too high to jump: the dog's jump lifts its feet about three units.
                        addHurdle(*item, b.max.y > 4.5f ? Kind::Tall : Kind::Low, b);
                } else if (item->getComponent<CoinController>()) {
                    addPickup(b.center(), false);
                }
            }
        }
    }

    if (CatsManager* cats = CatsManager::instance.get()) {
        for (const Weak<GameObject>& wb : cats->bombs) {
            const GameObject* o = wb.get();
            if (!o || !o->activeInHierarchy() || o->destroyRequested()) continue;
            const BombController* bc = o->getComponent<BombController>();
            const Collider* c = liveVolume(*o);
            if (!bc || !c) continue;
            Bounds b = c->worldBounds();
            bool flying = false;
            if (!bc->isDown) {
                // Still in the air: it will come down on its target ring, which lies on the road
                // where the bomb lands. Where it is along its arc tells how long that takes.
                const GameObject* ring = bc->landingMarker.get();
                // The landing spot is known only from the ring, so a falling bomb without a
                // visible one is left out.
                if (!ring || !ring->activeInHierarchy()) continue;
                const Vec3 at = ring->transform().position();
                // The share of the throw still to go. A bomb 10 units short of its ring on a
                // length of 40 gives 0.25, a quarter of the flight time. The clamp covers
                // overshoot, and a length of zero counts as arrived.
                const float along = bc->length > 0 ? std::clamp((at.z - b.center().z) / bc->length, 0.0f, 1.0f) : 0;
                const float still = along * BombController::kFlightSeconds;
                const Vec3 half = b.extents();
                // The shell sits on the road once down; in the air it is higher, so take its
                // height from the ring.
                const float ahead = at.z + speed * still;
                // With speed 30 and half a second left, a ring at z 100 gives a box centred on
                // 115. The box stands on y 0 and is as tall as the shell.
                b.min = Vec3(at.x - half.x, 0, ahead - half.z);
                b.max = Vec3(at.x + half.x, half.y * 2, ahead + half.z);
                flying = true;
            }
            // Tested after the box has been moved, so a flying bomb is kept or dropped by its
            // predicted place.
            if (b.max.z < rear - 20 || b.min.z > kSightZ) continue;
            if (Hurdle* h = addHurdle(*o, Kind::Bomb, b)) {
                h->flying = flying;
                // addHurdle marks a bomb as shootable; this takes it back while the bomb is in the
                // air.
                h->shootable = !flying;
            }
        }
    }

    // The icon shares the array with the coins and is added last, so it is left out if they have
    // already filled it.
    if (const GameObject* icon = road->shieldIconObject.get(); icon && icon->activeInHierarchy())
        addPickup(icon->transform().position(), true);
}

}  // namespace lh
