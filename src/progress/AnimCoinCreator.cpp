/*
 * Spawns a burst of coin icons spread over a short time. The count and delays come from
 * MainCanvasController::scheduleShower, and a routine is started for every delay it hands out.
 * When its wait ends, createCoin places an icon and leaves the flight and removal to its AnimCoin.
 */
#include "progress/AnimCoinCreator.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Template.h"
#include "platform/Ui.h"
#include "progress/AnimCoin.h"
#include "progress/MainCanvasController.h"

namespace lh {

void AnimCoinCreator::createCoins() {
    MainCanvasController::scheduleShower(engine().random(),
                                         [this](float delay) { startRoutine(createCoinAfter(delay)); });
}

Routine AnimCoinCreator::createCoinAfter(float seconds) {
    co_await WaitGameSeconds{seconds};
    createCoin();
}

void AnimCoinCreator::createCoin() {
    if (!animCoinPrefab || !startTransform || !endTransform) return;
    Scene& s = scene();
    GameObject* icon = s.instantiate(*animCoinPrefab);
    icon->transform().setParent(transform().parent(), true);
    icon->transform().setLocalPosition(transform().localPosition());
    icon->transform().setPosition(startTransform->transform().position());
    MainCanvasController::turnRandomly(engine().random(), icon->transform());
    icon->transform().setLocalScale(Vec3(1));

    const float r = engine().random().range(0.0f, startTransform->rect().width);
    // With r = 30 the path starts 30 right of and 30 above the end point. Both points must be set
    // before anim(), which reads them at once.
    if (AnimCoin* coin = icon->getComponent<AnimCoin>()) {
        const Vec3 end = endTransform->position();
        coin->startPos = end + Vec3(r, r, 0);
        coin->endPos = end;
        coin->anim();
    }
}

}  // namespace lh
