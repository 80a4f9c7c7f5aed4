/*
 * Slides the tool cards in and out and sells them one at a time for diamonds. show() activates the
 * panel, refreshes the buttons and starts the moves; close() reverses them and deactivates the
 * object once the last card is out. Both first kill whatever is still moving, so either may be
 * called in the middle of the other's animation. The resting positions taken by the first show()
 * are the reference for the later moves. Each purchase ends in updateButtons(), which also
 * refreshes the upgrade store behind the panel.
 */
#include "devices/ToolBuyPanelController.h"

#include "devices/UpgradeStoreController.h"
#include "game/CanvasManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Saturate.h"
#include "platform/Tween.h"
#include "platform/Ui.h"
#include "progress/PlayerSettings.h"
#include "progress/ScoreManager.h"

namespace lh {

namespace {

constexpr float kCardSeconds = 0.4f;
// The cards start 0.1 s apart: they land 0.4, 0.5 and 0.6 s after the call, the wrench last.
// close() depends on the wrench being last to finish.
constexpr float kScrewDelay = 0.1f;
constexpr float kWrenchDelay = 0.2f;
constexpr float kBackdropSeconds = 0.5f;
constexpr float kCloseButtonSeconds = 0.5f;
constexpr float kPopUpScale = 0.1f;  // the count label's pop, from its resting 0.05
constexpr float kPopUpSeconds = 0.2f;
constexpr float kPopDownSeconds = 0.1f;
const Color kActive{1, 1, 1, 1};
const Color kInactive{1, 1, 1, 0.4f};

UpgradeStoreController* store() {
    CanvasManager* cm = CanvasManager::instance();
    return cm ? cm->upgradeStoreController : nullptr;
}

Vec3 positionOf(GameObject* o) {
    return o ? o->transform().position() : Vec3(0);
}

}  // namespace

void ToolBuyPanelController::awake() {
    backImage = gameObject().getComponent<Image>();
    updateButtons();
}

bool ToolBuyPanelController::affordable() const {
    PlayerSettings* ps = PlayerSettings::instance();
    // The comparison is strict: at a price of 10, holding 10 is not enough, while 11 buys a card
    // and leaves 1.
    return ps && ps->diamonds() > price;
}

void ToolBuyPanelController::killAnimations() {
    // A close still sliding out (or a show still sliding in) would fight the new moves.
    TweenSystem& tw = engine().tweens();
    // The count labels' pops are not stopped here; they live in m_pops and buy() restarts them
    // itself.
    for (GameObject* o : {pliers, screw, wrench, closeButton})
        if (o) tw.killTweensOf(o);
    if (backImage) tw.killTweensOf(backImage);
}

void ToolBuyPanelController::show() {
    // Activation comes first because the first one runs awake(), which sets backImage; the calls
    // below already use it.
    gameObject().setActive(true);
    // Diamonds won or spent since the last purchase here (the cyber box, the pet shop) would
    // otherwise leave the buttons as they were.
    updateButtons();
    killAnimations();
    TweenSystem& tw = engine().tweens();
    if (isFirstTime) {
        // Resting places are read before the tweens are created, since those displace the cards,
        // and only once, since on a later show a card may be away from its place or in mid-slide.
        pliersStartPos = positionOf(pliers);
        screwStartPos = positionOf(screw);
        wrenchStartPos = positionOf(wrench);
        // With from() the given value is the start and the current one the end: a card resting at
        // z 3 begins at z -47 and slides back to 3.
        tw.move(pliers, pliersStartPos + diffPos, kCardSeconds).from();
        tw.move(screw, screwStartPos + diffPos, kCardSeconds).setDelay(kScrewDelay).from();
        tw.move(wrench, wrenchStartPos + diffPos, kCardSeconds).setDelay(kWrenchDelay).from();
        if (backImage) tw.fade(backImage, 0, kBackdropSeconds).from();
        tw.scale(closeButton, 0, kCloseButtonSeconds).setEase(Ease::OutBack).from();
        isFirstTime = false;
        return;
    }
    // From the second show on, the cards are wherever close() left them, so they move to the
    // stored positions rather than from an offset.
    tw.move(pliers, pliersStartPos, kCardSeconds);
    tw.move(screw, screwStartPos, kCardSeconds).setDelay(kScrewDelay);
    tw.move(wrench, wrenchStartPos, kCardSeconds).setDelay(kWrenchDelay);
    if (backImage) tw.fade(backImage, kBackdropAlpha, kBackdropSeconds);
    tw.scale(closeButton, kCloseScale, kCloseButtonSeconds).setEase(Ease::OutBack);
}

void ToolBuyPanelController::close() {
    killAnimations();
    TweenSystem& tw = engine().tweens();
    tw.move(pliers, pliersStartPos + diffPos, kCardSeconds);
    tw.move(screw, screwStartPos + diffPos, kCardSeconds).setDelay(kScrewDelay);
    // The callback runs later, when the panel may already be destroyed, so it holds a weak handle
    // rather than this.
    Weak<GameObject> self(&gameObject());
    // This move ends at 0.6 s, after the 0.5 s backdrop and button tweens, so switching the object
    // off cuts nothing short. A show() before then must kill it, or the reopened panel would be
    // deactivated.
    Tween last = tw.move(wrench, wrenchStartPos + diffPos, kCardSeconds).setDelay(kWrenchDelay);
    last.onComplete([self] {
        if (GameObject* o = self.get()) o->setActive(false);
    });
    // Without a wrench card there is no last move to end on.
    if (!last.isActive()) gameObject().setActive(false);
    if (backImage) tw.fade(backImage, 0, kBackdropSeconds);
    tw.scale(closeButton, 0, kCloseButtonSeconds).setEase(Ease::OutBack);
    if (UpgradeStoreController* s = store()) s->updateScreens();
}

void ToolBuyPanelController::buyPliers() {
    buy(Tool::Pliers);
}
void ToolBuyPanelController::buyScrew() {
    buy(Tool::Screwdriver);
}
void ToolBuyPanelController::buyWrench() {
    buy(Tool::Wrench);
}

void ToolBuyPanelController::buy(Tool tool) {
    PlayerSettings* ps = PlayerSettings::instance();
    ScoreManager* sm = ScoreManager::instance;
    CanvasManager* cm = CanvasManager::instance();
    // Checked again at the press itself, before anything is charged, so the button's state is not
    // relied on.
    if (!ps || !sm || !affordable()) return;
    Text* label = nullptr;
    Sequence* pop = nullptr;
    {
        // The diamonds and the card are on disk together or not at all.
        PlayerSettings::Transaction purchase;
        // The price is widened to 64 bits before the sign changes, so the negation cannot overflow
        // an int.
        sm->setDiamondsAnim(addSaturated(ps->diamonds(), -static_cast<std::int64_t>(price)));
        switch (tool) {
            case Tool::Pliers:
                sm->setPliers(addSaturated(ps->pliers(), 1));
                label = cm ? cm->pliersValueBuyPanel : nullptr;
                pop = &m_pops[0];
                break;
            case Tool::Screwdriver:
                sm->setScrewdriver(addSaturated(ps->screwdriver(), 1));
                label = cm ? cm->screwValueBuyPanel : nullptr;
                pop = &m_pops[1];
                break;
            case Tool::Wrench:
                sm->setWrench(addSaturated(ps->wrench(), 1));
                label = cm ? cm->wrenchValueBuyPanel : nullptr;
                pop = &m_pops[2];
                break;
        }
    }
    // Without a canvas manager or label the card is still bought; only the pop is skipped. The pop
    // takes the label from 0.05 to 0.1 and back in 0.3 s.
    if (label && pop) {
        TweenSystem& tw = engine().tweens();
        GameObject* o = &label->gameObject();
        // A quick second purchase restarts the pop from the resting size.
        pop->kill();
        o->transform().setLocalScale(Vec3(kLabelScale));
        *pop = tw.sequence()
                   .append(tw.scale(o, kPopUpScale, kPopUpSeconds).setEase(Ease::InOutBack))
                   .append(tw.scale(o, kLabelScale, kPopDownSeconds));
    }
    updateButtons();
}

void ToolBuyPanelController::updateButtons() {
    // All three cards share one price, so a single check sets every button.
    const bool on = affordable();
    const Color tint = on ? kActive : kInactive;
    auto refresh = [on, tint](Button* b, Image* icon, Text* text) {
        if (b) b->setInteractable(on);
        if (icon) icon->setColor(tint);
        if (text) text->setColor(tint);
    };
    refresh(pliersButton, pliersButtonIcon, pliersButtonText);
    refresh(screwButton, screwButtonIcon, screwButtonText);
    refresh(wrenchButton, wrenchButtonIcon, wrenchButtonText);
    if (UpgradeStoreController* s = store()) {
        // A card just bought may have unlocked the previewed device.
        s->updateBuyButton();
        // Must follow updateBuyButton(), which shows the buy button for any unowned preview;
        // updateScreens() then hides it again if tools or coins are still short.
        s->updateScreens();
    }
}

}  // namespace lh
