/*
 * Fills and shows parts of the shared interface, and presents a new best score in two steps.
 * animNewRecord() puts a transparent copy of the number above the board and drops it with tweens.
 * When the path ends, finishNewRecord() hands the text to the board's own label, hides the copy
 * and lowers the game manager's flag.
 */
#include "game/CanvasManager.h"

#include <string>

#include "dog/CameraController.h"
#include "game/GameManager.h"
#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Tween.h"
#include "platform/Ui.h"
#include "progress/PlayerSettings.h"
#include "widgets/ProgressBarCircle.h"

namespace lh {

namespace {

void setShown(GameObject* obj, bool shown) {
    if (obj) obj->setActive(shown);
}
void setShown(Component* c, bool shown) {
    if (c) c->gameObject().setActive(shown);
}

int savedBestScore() {
    PlayerSettings* ps = PlayerSettings::instance();
    return ps ? ps->bestScore() : 0;
}

}  // namespace

void CanvasManager::start() {
    setShown(cyberBoxCanvasObject, false);
    if (PlayerSettings* ps = PlayerSettings::instance()) {
        // Ten cards fill a bar.
        if (pliersProgressBar) pliersProgressBar->setValue(ps->pliers() / 10.0f);
        if (screwProgressBar) screwProgressBar->setValue(ps->screwdriver() / 10.0f);
        if (wrenchProgressBar) wrenchProgressBar->setValue(ps->wrench() / 10.0f);
    }
}

void CanvasManager::showPausePanel() { setShown(pausePanel, true); }

void CanvasManager::showBestScorePanel() {
    const int best = savedBestScore();
    // A best of 0, which is also what missing settings give, hides the whole board.
    const bool shown = best > 0;
    setShown(graffitiCanvasObject, shown);
    setShown(bestScoreValue, shown);
    setShown(bestScoreValueText, shown);
    setShown(bestScoreValueImage, shown);
    if (bestScoreValue) bestScoreValue->setText(std::to_string(best));
}

void CanvasManager::animNewRecord() {
    if (!bestScoreValue || !bestScoreValueAnim) return;
    setShown(graffitiCanvasObject, true);
    setShown(bestScoreValueAnim, true);

    Transform& anim = bestScoreValueAnim->transform();
    const Vec3 target = bestScoreValue->transform().position();
    anim.setPosition(target + Vec3(0, 4, 0));
    bestScoreValueAnim->setColor(Color{1, 1, 1, 0});
    bestScoreValueAnim->setText(std::to_string(savedBestScore()));

    TweenSystem& tw = engine().tweens();
    // The fade and the fall both last 0.35 s, so the copy becomes fully opaque just as it lands.
    tw.fade(bestScoreValueAnim, 1, 0.35f);
    // The new record drops onto the board, accelerating.
    const Vec3 points[] = {target};
    tw.path(&bestScoreValueAnim->gameObject(), points, 0.35f, PathType::CatmullRom)
        .setEase(Ease::InQuad)
        .onComplete([this] { finishNewRecord(); });
}

void CanvasManager::finishNewRecord() {
    // The record lands with a jolt.
    if (CameraController* cam = CameraController::instance.get()) cam->shake(0.1f, 0.1f);
    // The board takes the falling copy's text, so it ends up showing the very number the player
    // saw drop.
    if (bestScoreValue && bestScoreValueAnim) bestScoreValue->setText(bestScoreValueAnim->text());
    GameManager* gm = GameManager::instance();
    if (gm)
        if (Animator* a = gm->dogAnimator()) a->setTrigger("pet");
    setShown(bestScoreValue, true);
    setShown(bestScoreValueText, true);
    setShown(bestScoreValueImage, true);
    setShown(bestScoreValueAnim, false);
    // GameManager::startGame() refuses an ordinary run while this flag is up, so lowering it here
    // lets the play button work again.
    if (gm) gm->needShowBestScoreAnim = false;
}

}  // namespace lh
