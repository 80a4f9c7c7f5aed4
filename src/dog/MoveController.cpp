/*
 * Passes swipe and tap events on to the dog that GameManager holds. awake() subscribes the
 * handlers and keeps their ids for onDestroy(). The manager and dog are looked up at each event,
 * so a changed dog is picked up and a missing one is ignored.
 */
#include "dog/MoveController.h"

#include "dog/CameraController.h"
#include "dog/DogController.h"
#include "game/GameManager.h"
#include "game/TimeManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace lh {

namespace {
using D = Swipe::Direction;
bool flag(const Swipe::Flags& s, D d) {
    return s[static_cast<int>(d)];
}
}  // namespace

void MoveController::awake() {
    swipeController = SwipeController::instance();
    if (!swipeController) return;
    // The weak handle lets onDestroy() skip a recogniser that is already gone. The handlers
    // capture this, so they must not outlive this component.
    m_subscribed = swipeController;
    m_moveId = swipeController->moveEvent.subscribe([this](const Swipe::Flags& s) { moveEvent(s); });
    m_clickId = swipeController->clickEvent.subscribe([this](const Vec2& p) { clickEvent(p); });
}

void MoveController::onDestroy() {
    if (SwipeController* s = m_subscribed.get()) {
        s->moveEvent.unsubscribe(m_moveId);
        s->clickEvent.unsubscribe(m_clickId);
    }
}

void MoveController::moveEvent(const Swipe::Flags& swipe) {
    GameManager* gm = GameManager::instance();
    DogController* dog = gm ? gm->dog : nullptr;
    if (!dog) return;
    CameraController* cam = gm->cam;
    const Vec3 side(DogController::kLaneWidth, 0, 0);
    // Steps start from the goal, so a second swipe during a slide adds a full lane: two left
    // swipes from x 9 lead to 0, then -9. The lane check stops a third, and the camera's goal
    // moves inside the same check to stay level with the dog's.
    if (flag(swipe, D::Left) && dog->trackPos != DogController::TrackPos::Left) {
        dog->setDesiredPos(dog->desiredPosition - side);
        if (cam) cam->desiredPosition -= side;
    }
    if (flag(swipe, D::Right) && dog->trackPos != DogController::TrackPos::Right) {
        dog->setDesiredPos(dog->desiredPosition + side);
        if (cam) cam->desiredPosition += side;
    }
    if (flag(swipe, D::Up)) dog->jump();
    if (flag(swipe, D::Down)) dog->down();
}

void MoveController::clickEvent(const Vec2&) {
    GameManager* gm = GameManager::instance();
    if (gm && gm->dog) gm->dog->shoot();
}

void MoveController::holdEvent(const Vec2&) {
    engine().log().write("Hold event");
    if (TimeManager* tm = TimeManager::instance()) tm->doSlowMotion();
}

}  // namespace lh
