#include "devices/UpgradeStoreController.h"

#include "devices/CustomDog.h"
#include "devices/ToolBuyPanelController.h"
#include "dog/CameraController.h"
#include "game/CanvasManager.h"
#include "game/GameManager.h"
#include "game/InfoWindow.h"
#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Physics.h"
#include "platform/Resources.h"
#include "platform/Saturate.h"
#include "platform/Ui.h"
#include "progress/ScoreManager.h"
#include "tutorial/TutorialManager.h"

namespace lh {

namespace {

constexpr float kStatFull = 6.0f;  // a stat total of 6 fills its bar
constexpr float kLockPulseScale = 1.3f;
constexpr float kLockPulseSeconds = 0.5f;

void setShown(GameObject* obj, bool shown) {
    if (obj && obj->activeSelf() != shown) obj->setActive(shown);
}
void setShown(Component* c, bool shown) {
    if (c) setShown(&c->gameObject(), shown);
}
void setText(Text* t, const std::string& s) {
    if (t) t->setText(s);
}
void markNeed(Text* t, bool isShort) {
    if (t) t->setColor(isShort ? UpgradeStoreController::kShortColor : UpgradeStoreController::kMetColor);
}
void setSlider(Slider* s, float v) {
    if (s) s->setValue(v);
}

}  // namespace

std::string UpgradeStoreController::intToSignedString(int value) {
    return (value >= 0 ? "+" : "") + std::to_string(value);
}

CustomDog* UpgradeStoreController::dog() const {
    GameManager* gm = GameManager::instance();
    return gm ? gm->customDog() : nullptr;
}

void UpgradeStoreController::awake() {
    GameManager* gm = GameManager::instance();
    if (!cam && gm && gm->cam) cam = gm->cam->gameObject().getComponent<Camera>();
    reset();
    updateScreens();
}

// --- taps ------------------------------------------------------------------------------

void UpgradeStoreController::update() {
    Input& in = engine().input();
    if (!in.pointerReleased()) return;
    CanvasManager* cm = CanvasManager::instance();
    if (cm && cm->toolBuyPanel && cm->toolBuyPanel->gameObject().activeInHierarchy()) return;
    // The set stands in the scene on every screen; only the store's own taps count.
    GameManager* gm = GameManager::instance();
    if (!gm || gm->state != GameManager::State::UpgradeStore) return;
    // A press that began on an interface element (the buy button, the store button that
    // brought the player here) belongs to the interface, not to the set behind it.
    if (engine().ui().pointerCaptured()) return;
    Camera* c = cam ? cam : Camera::main();
    if (!c) return;
    auto hit = c->raycastScreenPoint(in.pointerPosition());
    if (!hit || !hit->collider) return;
    actOn(hit->collider->gameObject().name());
}

void UpgradeStoreController::actOn(std::string_view name) {
    if (name == kSelectTv1) {
        select(1);
    } else if (name == kSelectTv2) {
        select(2);
    } else if (name == kSelectTv3) {
        select(3);
    } else if (name == kArrowRight) {
        CustomDog* d = dog();
        setBuyShown(d && !d->nextDevice(slot(), false));
        updateScreens();
        TutorialManager* t = TutorialManager::instance();
        if (t && t->isBuyTutorial) t->nextDeviceClickFinish();
    } else if (name == kArrowLeft) {
        CustomDog* d = dog();
        setBuyShown(d && !d->prevDevice(slot(), false));
        updateScreens();
    } else if (name == kBack || name == kBack2) {
        if (GameManager* gm = GameManager::instance()) gm->gotoMainMenu();
        // The main menu may have put another dog copy in place; the previews go with the current one.
        if (CustomDog* d = dog()) d->setBoughtDevices(false);
    } else if (name == kToolHitbox) {
        CanvasManager* cm = CanvasManager::instance();
        if (cm && cm->toolBuyPanel) cm->toolBuyPanel->show();
    }
}

void UpgradeStoreController::setSelected(GameObject* screen, bool selected) {
    if (!screen) return;
    if (Animator* a = screen->getComponent<Animator>()) a->setBool("select", selected);
}

void UpgradeStoreController::select(int index) {
    // The hands screen is driven like the other two, so the slot on show is always lit.
    setSelected(button1, index == 1);
    setSelected(button2, index == 2);
    setSelected(button3, index == 3);
    buttonIndex = index;
    if (CustomDog* d = dog()) d->setBoughtDevices(false);
    setBuyShown(false);
    updateScreens();
}

void UpgradeStoreController::reset() {
    // The hands screen is there only for a dog whose catalogue has hands.
    CustomDog* d = dog();
    setShown(button3, d && !d->devicePrefabs[static_cast<int>(Device::RoboHands)].empty());
    setSelected(button1, true);
    setSelected(button2, false);
    setSelected(button3, false);
    buttonIndex = 1;
    setBuyShown(false);
    updateScreens();
}

void UpgradeStoreController::setBuyShown(bool shown) {
    setShown(buyButton, shown);
}

// --- screens -----------------------------------------------------------------------------

int UpgradeStoreController::previewIndex() const {
    CustomDog* d = dog();
    return d ? d->currentDeviceIndex(slot()) : -1;
}

bool UpgradeStoreController::previewOwned() const {
    CustomDog* d = dog();
    return !d || d->hasDevice(slot(), d->currentDeviceIndex(slot()));
}

bool UpgradeStoreController::previewToolsShort() const {
    CustomDog* d = dog();
    PlayerSettings* ps = PlayerSettings::instance();
    if (!d || !ps) return false;
    const Device s = slot();
    return ps->pliers() < d->pliers(s) || ps->screwdriver() < d->screwdriver(s) ||
           ps->wrench() < d->wrench(s);
}

bool UpgradeStoreController::previewLocked() const {
    CustomDog* d = dog();
    PlayerSettings* ps = PlayerSettings::instance();
    if (!d || !ps || d->currentDeviceIndex(slot()) == -1 || previewOwned()) return false;
    return previewToolsShort() || ps->coins() < d->price(slot());
}

void UpgradeStoreController::updateScreens() {
    updatePriceScreen();
    updateStatScreen();
    updateLockScreen();
}

void UpgradeStoreController::updateBuyButton() {
    CustomDog* d = dog();
    setBuyShown(d && !d->curDevice(slot(), false));
}

void UpgradeStoreController::updatePriceScreen() {
    CustomDog* d = dog();
    const Device s = slot();
    const bool owned = previewOwned();
    setShown(priceIcon, !owned);
    setShown(priceValue, !owned);
    setShown(checkmarkIcon, owned);
    if (!owned && d) setText(priceValue, std::to_string(d->price(s)));
    setText(priceFireValue, intToSignedString(d ? d->fireValue(s) : 0));
    setText(priceSpeedValue, intToSignedString(d ? d->slowMoValue(s) : 0));
    setText(priceArmorValue, intToSignedString(d ? d->armorValue(s) : 0));
}

void UpgradeStoreController::updateStatScreen() {
    CustomDog* d = dog();
    // The totals include the previewed device: the bars show the dog as it would be with it.
    setSlider(fireSlider, d ? static_cast<float>(d->fireValueFull()) / kStatFull : 0.0f);
    setSlider(speedSlider, d ? static_cast<float>(d->slowMoValueFull()) / kStatFull : 0.0f);
    setSlider(armorSlider, d ? static_cast<float>(d->armorValueFull()) / kStatFull : 0.0f);
}

void UpgradeStoreController::updateLockScreen() {
    lockButtonTween.kill();
    if (lockIcon) lockIcon->transform().setLocalScale(Vec3(1));
    CustomDog* d = dog();
    if (!d || d->currentDeviceIndex(slot()) == -1) {
        setShown(lockPanel, false);
        return;
    }
    const Device s = slot();
    setText(pliersNeededText, std::to_string(d->pliers(s)));
    setText(screwNeededText, std::to_string(d->screwdriver(s)));
    setText(wrenchNeededText, std::to_string(d->wrench(s)));
    setText(coinsNeededText, std::to_string(d->price(s)));
    if (PlayerSettings* ps = PlayerSettings::instance()) {
        // What is still short reads in the warning colour, what the player has in the dim one.
        markNeed(pliersNeededText, ps->pliers() < d->pliers(s));
        markNeed(screwNeededText, ps->screwdriver() < d->screwdriver(s));
        markNeed(wrenchNeededText, ps->wrench() < d->wrench(s));
        markNeed(coinsNeededText, ps->coins() < d->price(s));
    }
    const bool locked = previewLocked();
    setShown(lockPanel, locked);
    if (!locked) return;
    setBuyShown(false);
    if (lockIcon)
        lockButtonTween = engine()
                              .tweens()
                              .scale(lockIcon, kLockPulseScale, kLockPulseSeconds)
                              .setLoops(-1, LoopType::Yoyo)
                              .setOwner(this);
    const bool toolsShort = previewToolsShort();
    setShown(coinsCards, !toolsShort);
    setShown(toolCards, toolsShort);
}

// --- buying ------------------------------------------------------------------------------

void UpgradeStoreController::buyDevice() {
    CustomDog* d = dog();
    PlayerSettings* ps = PlayerSettings::instance();
    ScoreManager* sm = ScoreManager::instance;
    if (!d || !ps || !sm) return;
    const Device s = slot();
    if (ps->coins() < d->price(s) || ps->pliers() < d->pliers(s) || ps->screwdriver() < d->screwdriver(s) ||
        ps->wrench() < d->wrench(s))
        return;
    // Nothing to buy on the empty slot, and an owned device is never paid for twice (a second
    // press, or a caller that does not look at the button).
    if (d->currentDeviceIndex(s) == -1 || previewOwned()) return;

    {
        // The coins, the ownership, the worn index and the achievement flag are on disk
        // together or not at all.
        PlayerSettings::Transaction purchase;
        if (ps->buyTutorialIsComplete() && !ps->achievementsFashionista()) {
            queueFashionista();
            ps->setAchievementsFashionista(1);
        }
        sm->setCoinsAnim(addSaturated(ps->coins(), -static_cast<std::int64_t>(d->price(s))));
        d->buyCurrentDevice(s, true);
        // Every purchase ends the buy lesson; its flag goes to disk with the device, so that a
        // game killed in between never finds the device owned and the lesson still to do.
        if (TutorialManager* t = TutorialManager::instance()) t->buyDeviceTutorialFinish();
    }
    setBuyShown(false);
    // The price board turns to the checkmark at once rather than at the next tap.
    updateScreens();
}

void UpgradeStoreController::queueFashionista() {
    // The lessons keep the queue, and the windows not yet paid across a restart.
    if (TutorialManager* t = TutorialManager::instance()) t->queueAchievement(TutorialManager::Achievement::Fashionista);
}

}  // namespace lh
