#include "progress/ScoreCanvasController.h"

#include <algorithm>
#include <string>

#include "game/CanvasManager.h"
#include "game/GameManager.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Saturate.h"
#include "platform/Ui.h"
#include "progress/AnimCoinCreator.h"
#include "progress/MainCanvasController.h"
#include "progress/ScoreManager.h"
#include "services/AdsManager.h"
#include "services/AnalyticsManager.h"

namespace lh {

namespace {
void setShown(GameObject* o, bool shown) {
    if (o) o->setActive(shown);
}
void setShown(Component* c, bool shown) {
    if (c) c->gameObject().setActive(shown);
}

// An offer that cannot act yet looks it: the button takes its disabled tint and its caption
// fades with it, so the player reads the order in which the panel's buttons work.
constexpr float kClosedCaptionAlpha = 0.4f;

void setOfferOpen(GameObject* offer, bool open) {
    Button* b = offer ? offer->getComponent<Button>() : nullptr;
    if (!b || b->interactable() == open) return;
    b->setInteractable(open);
    for (GameObject* child : offer->children())
        if (Text* caption = child->getComponent<Text>()) caption->setAlpha(open ? 1.0f : kClosedCaptionAlpha);
}
}  // namespace

void ScoreCanvasController::onEnable() {
    setCollected(false);
}

void ScoreCanvasController::setCollected(bool collected) {
    m_collected = collected;
    // One collection per panel: a second press would take in nothing and leave nothing to double.
    setShown(collectButton, !collected);
    refreshOffers();
}

void ScoreCanvasController::update() {
    refreshOffers();
}

void ScoreCanvasController::refreshOffers() {
    setOfferOpen(rewardedButton, m_collected);
    CanvasManager* cm = CanvasManager::instance();
    setOfferOpen(rewardedButtonToContinue, cm && cm->homeButton && cm->homeButton->activeInHierarchy());
}

void ScoreCanvasController::placeInFrontOf(const Vec3& worldPoint) {
    RectTransform* rt = gameObject().getComponent<RectTransform>();
    Camera* camera = Camera::main();
    if (!rt) return;
    const Rect r = rt->worldRect();  // on the screen canvas, world units are reference pixels
    float centre = Canvas::kReferenceWidth * 0.5f;
    if (camera) {
        const Vec3 screen = camera->worldToScreenPoint(worldPoint);
        if (screen.z > 0) centre = engine().ui().screenToCanvas(Vec2(screen.x, screen.y)).x;
    }
    const float widest = Canvas::kReferenceWidth - kScreenMargin - r.width;
    float left = centre - r.width * 0.5f;
    left = widest < kScreenMargin ? (Canvas::kReferenceWidth - r.width) * 0.5f
                                  : std::clamp(left, kScreenMargin, widest);
    Transform& t = gameObject().transform();
    t.setPosition(t.position() + Vec3(left - r.x, 0, 0));
}

void ScoreCanvasController::setScore(int value) {
    if (score) score->setText(std::to_string(value));
}

void ScoreCanvasController::setCoins(int value) {
    if (coins) coins->setText(std::to_string(value));
}

void ScoreCanvasController::startCollectCoin() {
    ScoreManager* sm = ScoreManager::instance;
    if (!sm) return;
    CanvasManager* cm = CanvasManager::instance();
    if (cm && cm->canvas)
        if (auto* main = cm->canvas->getComponent<MainCanvasController>()) main->collectCoinFromCurrent();

    const int runCoins = sm->curCoins;
    prevValue = runCoins;
    setCollected(true);
    sm->setCoinsAnim(addSaturated(sm->coins(), runCoins));
    Weak<ScoreCanvasController> self(this);
    sm->setCurCoinsAnim(0, [self] {
        if (ScoreCanvasController* s = self.get()) s->collectionDone();
    });
}

void ScoreCanvasController::collectionDone() {
    // The player may have left the panel while a doubled amount was still counting: a new run
    // or the menu has its own counters and buttons by now.
    if (!gameObject().activeInHierarchy()) return;
    if (creator) creator->gameObject().setActive(false);
    if (CanvasManager* cm = CanvasManager::instance()) {
        setShown(cm->curCoinsIcon, false);
        setShown(cm->curCoinsValue, false);
    }
    GameManager* gm = GameManager::instance();
    if (gm && gm->state != GameManager::State::MainMenu) gm->backButtonAfterInfoWindows();
}

void ScoreCanvasController::showRewarded() {
    // Before this panel has collected, prevValue still holds an earlier run's amount.
    if (!m_collected) return;
    AdsManager* ads = AdsManager::instance();
    if (!ads) return;
    Weak<ScoreCanvasController> self(this);
    ads->rewardCallback = [self] {
        ScoreCanvasController* s = self.get();
        ScoreManager* sm = ScoreManager::instance;
        if (!s || !sm) return;
        sm->setCurCoins(s->prevValue);
        s->startCollectCoin();
        sm->setCurCoins(0);
        setShown(s->rewardedButton, false);
    };
    if (AnalyticsManager* an = AnalyticsManager::instance()) an->showAdsToX2();
    ads->showRewarded();
}

void ScoreCanvasController::showRewardedToContinue() {
    CanvasManager* cm = CanvasManager::instance();
    if (!cm || !cm->homeButton || !cm->homeButton->activeInHierarchy()) return;
    AdsManager* ads = AdsManager::instance();
    if (!ads) return;
    Weak<ScoreCanvasController> self(this);
    ads->rewardCallback = [self] {
        ScoreCanvasController* s = self.get();
        if (!s) return;
        s->gameObject().setActive(false);
        if (GameManager* gm = GameManager::instance()) gm->continueRun();
    };
    if (AnalyticsManager* an = AnalyticsManager::instance()) an->showAdsToContinueRun();
    ads->showRewarded();
}

}  // namespace lh
