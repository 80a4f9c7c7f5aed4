/*
 * Flies coin icons across the canvas in two ways. A picked-up coin gets one icon that this
 * component tweens itself, growing as it goes. The run's coins go through scheduleShower, with a
 * delayed routine per icon, and createCoin then leaves the flight to the icon's AnimCoin. The
 * shower count and the random turns are static helpers that AnimCoinCreator also calls, so both
 * showers follow the same rules.
 */
#include "progress/MainCanvasController.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Template.h"
#include "platform/Tween.h"
#include "platform/Ui.h"
#include "progress/AnimCoin.h"

namespace lh {

// The limit is redrawn before each icon and must exceed the count so far. With 20 scheduled, a
// draw of 20 stops and 21 to 31 go on; with 25, six of the twelve values go on; with 31, none
// does.
int MainCanvasController::scheduleShower(Random& rnd, const Function<void(float)>& schedule) {
    int scheduled = 0;
    while (scheduled < rnd.range(kShowerMin, kShowerMaxExclusive)) {
        schedule(rnd.range(0.0f, kShowerSpreadSeconds));
        ++scheduled;
    }
    return scheduled;
}

void MainCanvasController::turnRandomly(Random& rnd, Transform& t) {
    const float x = static_cast<float>(rnd.range(0, 180));
    const float y = static_cast<float>(rnd.range(0, 180));
    const float z = static_cast<float>(rnd.range(0, 180));
    t.setLocalRotation(t.localRotation() * eulerDeg(Vec3(x, y, z)));
}

void MainCanvasController::awake() {
    // A whole shower and the pickups' own icons fly under this object at once.
    gameObject().reserveChildren(128);
}

void MainCanvasController::collectCoinFromWorld() {
    if (!coinIconPrefab || !anchorWorldCoin || !anchorCurCoin) return;
    Random& rnd = engine().random();
    GameObject* icon = scene().instantiate(*coinIconPrefab);
    icon->transform().setParent(&transform(), true);
    const Vec3 from = anchorWorldCoin->position();
    icon->transform().setPosition(from);
    turnRandomly(rnd, icon->transform());
    icon->transform().setLocalScale(Vec3(0));

    // The scale runs as long as the flight below, so the icon reaches full size as it lands.
    tweens().scale(icon, 1.0f, kWorldCoinSeconds).setOwner(this);
    const int i = rnd.range(0, 50);
    const int j = rnd.range(0, 50);
    const Vec3 bend = from + Vec3(50.0f + static_cast<float>(i), 20.0f + static_cast<float>(j), 0);
    const Vec3 to = anchorCurCoin->transform().position();
    Weak<GameObject> handle(icon);
    // No sound on arrival: the pickup itself played the coin.
    tweens()
        .path(icon, {bend, to}, kWorldCoinSeconds, PathType::CatmullRom)
        .setOwner(this)
        .onComplete([handle] {
            if (GameObject* o = handle.get()) o->scene().destroy(o);
        });
}

void MainCanvasController::collectCoinFromCurrent() {
    scheduleShower(engine().random(), [this](float delay) { startRoutine(createCoinAfter(delay)); });
}

Routine MainCanvasController::createCoinAfter(float seconds) {
    co_await WaitGameSeconds{seconds};
    createCoin();
}

void MainCanvasController::createCoin() {
    if (!coinIconPrefab || !anchorCurCoin || !anchorCoin) return;
    Random& rnd = engine().random();
    GameObject* icon = scene().instantiate(*coinIconPrefab);
    icon->transform().setParent(&transform(), true);
    icon->transform().setPosition(anchorCurCoin->transform().position());
    turnRandomly(rnd, icon->transform());
    icon->transform().setLocalScale(Vec3(1));

    const float r = rnd.range(0.0f, anchorCurCoin->rect().width);
    if (AnimCoin* coin = icon->getComponent<AnimCoin>()) {
        const Vec3 end = anchorCoin->position();
        // The spread goes up and to the left here, where AnimCoinCreator goes up and to the right.
        coin->startPos = end + Vec3(-r, r, 0);
        coin->endPos = end;
        coin->anim();
    }
}

}  // namespace lh
