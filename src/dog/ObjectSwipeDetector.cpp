/*
 * Each frame this turns pointer input into a stroke on one object: a press whose ray hits the
 * object sets the baseline point and time, and while the pointer is held, spaced samples compare
 * the new hit with that baseline. petStarted latches after pet() fires, so a continuous stroke
 * triggers the animation once.
 */
#include "dog/ObjectSwipeDetector.h"

#include <glm/geometric.hpp>

#include "dog/DogController.h"
#include "game/GameManager.h"
#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"

namespace lh {

void ObjectSwipeDetector::pet() {
    GameManager* gm = GameManager::instance();
    if (!gm) return;
    Animator* a = gm->dogAnimator();
    if (!a) return;
    a->setTrigger(gm->dogName() == "Huski" ? "pet_huski" : "pet");
}

void ObjectSwipeDetector::update() {
    Input& in = engine().input();
    Camera* c = cam ? cam : Camera::main();
    if (!c) return;
    const float now = engine().time().time();

    if (in.pointerPressed()) {
        auto hit = c->raycastScreenPoint(in.pointerPosition());
        if (hit && hit->collider && &hit->collider->gameObject() == &gameObject()) {
            startPos = hit->point;
            prevSwipeTime = now;
            isKick = true;
        }
    }
    if (in.pointerReleased()) {
        petStarted = false;
        isKick = false;
    }
    if (!in.pointerHeld()) return;
    // The press resets this clock too, so a press at 10.0 s is first sampled after 10.5 s.
    if (!(now - prevSwipeTime > kSampleGap)) return;

    auto hit = c->raycastScreenPoint(in.pointerPosition());
    if (!hit || !hit->collider) return;
    if (&hit->collider->gameObject() != &gameObject()) {
        petStarted = false;
        isKick = false;
        return;
    }
    if (glm::distance(hit->point, startPos) > kStrokeMove) {
        if (!petStarted) {
            pet();
            petStarted = true;
            isKick = false;
        }
    } else if (petStarted) {
        petStarted = false;
        isKick = false;
    }
    // The baseline moves with every sample: a slow drag of 0.2 units per sample never counts,
    // however far it goes in total.
    startPos = hit->point;
    prevSwipeTime = now;
}

}  // namespace lh
