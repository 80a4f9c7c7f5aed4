/*
 * Gives a coin a random spin whenever it is switched on and turns the player's touch into one more
 * coin, a canvas effect and a sound. A collected coin is only deactivated, so its set can show it
 * again.
 */
#include "run/CoinController.h"

#include "game/CanvasManager.h"
#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "platform/Saturate.h"
#include "progress/MainCanvasController.h"
#include "progress/ScoreManager.h"
#include "services/AudioManager.h"

namespace lh {

// Puts 0, 1 or 2 into the animator's "start" parameter; a coin without an animator is left alone.
void CoinController::pickSpin() {
    if (auto* anim = gameObject().getComponent<Animator>())
        anim->setInteger("start", engine().random().range(0, 3));
}

void CoinController::start() {
    pickSpin();
}
void CoinController::onEnable() {
    pickSpin();
}

void CoinController::onContactEnter(Collider& other) {
    // Only the dog's body collects: the shield passes through coins.
    if (!other.gameObject().compareTag("Player")) return;
    gameObject().setActive(false);
    // The setter takes the new total, not the increment.
    if (ScoreManager* sm = ScoreManager::instance) sm->setCurCoins(addSaturated(sm->curCoins, 1));
    CanvasManager* cm = CanvasManager::instance();
    if (cm && cm->canvas)
        if (auto* main = cm->canvas->getComponent<MainCanvasController>()) main->collectCoinFromWorld();
    if (AudioManager* audio = AudioManager::instance()) audio->coin();
}

}  // namespace lh
