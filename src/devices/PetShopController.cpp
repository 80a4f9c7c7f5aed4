/*
 * Prices, locks and sells whichever dog the game manager currently has on show. The dog is not
 * cached: the queries ask GameManager for it again, so after paging to another dog a fresh
 * updateBuyButton() is enough. A purchase goes through buyDog(), which repeats the ownership and
 * wallet checks, charges the dog's own currency inside one transaction and then redraws the
 * button. A missing manager, dog or settings object reads as not owned and not affordable.
 */
#include "devices/PetShopController.h"

#include <cctype>
#include <string>

#include "devices/CustomDog.h"
#include "game/GameManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Saturate.h"
#include "platform/Ui.h"
#include "progress/ScoreManager.h"
#include "services/AnalyticsManager.h"

namespace lh {

namespace {

constexpr float kPulseSeconds = 0.5f;
using Dog = PlayerSettings::Dog;
using MoneyType = PlayerSettings::MoneyType;

bool sameIgnoringCase(const std::string& a, const char* b) {
    std::size_t i = 0;
    // Runs to the first difference or the end of the shorter string. The casts matter because
    // tolower is undefined for negative char values other than EOF.
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    // Both strings must end together: "rex" against "rexy" leaves the loop at 3 with a letter
    // still in b, so they differ.
    return i == a.size() && !b[i];
}

void setShown(GameObject* obj, bool shown) {
    if (obj && obj->activeSelf() != shown) obj->setActive(shown);
}

}  // namespace

CustomDog* PetShopController::dog() const {
    GameManager* gm = GameManager::instance();
    return gm ? gm->customDog() : nullptr;
}

std::optional<Dog> PetShopController::shownDog() const {
    CustomDog* d = dog();
    if (!d) return std::nullopt;
    // Turns the dog's nameId into the enum the settings are keyed by. A name that matches no entry
    // yields nullopt, which owned() reads as false and buyDog() as nothing to sell.
    for (int i = 0; i < PlayerSettings::kDogCount; ++i)
        if (sameIgnoringCase(d->nameId, PlayerSettings::dogName(static_cast<Dog>(i))))
            return static_cast<Dog>(i);
    return std::nullopt;
}

bool PetShopController::owned() const {
    const auto shown = shownDog();
    PlayerSettings* ps = PlayerSettings::instance();
    return shown && ps && ps->hasDog(*shown);
}

int PetShopController::price() const {
    CustomDog* d = dog();
    return d ? d->dogPrice : 0;
}

MoneyType PetShopController::currency() const {
    CustomDog* d = dog();
    return d ? d->dogPriceType : MoneyType::Coins;
}

bool PetShopController::affordable() const {
    PlayerSettings* ps = PlayerSettings::instance();
    // The dog is checked here because price() falls back to 0 without one, and an empty wallet
    // would cover that.
    if (!ps || !dog()) return false;
    return (currency() == MoneyType::Diamonds ? ps->diamonds() : ps->coins()) >= price();
}

void PetShopController::updateBuyButton() {
    // The pulse loops forever, so it is stopped before the scale is reset. Otherwise it could
    // leave the icon anywhere between 0.35 and 0.4, and the next pulse would start from there.
    lockButtonTween.kill();
    if (lockIcon) lockIcon->transform().setLocalScale(Vec3(kLockScale));
    const bool isOwned = owned();
    setShown(lockIcon, !isOwned);
    if (priceText) setShown(&priceText->gameObject(), !isOwned);
    if (priceIcon) setShown(&priceIcon->gameObject(), !isOwned);
    if (priceText) priceText->setText(std::to_string(price()));
    if (priceIcon) priceIcon->sprite = currency() == MoneyType::Diamonds ? diamondSprite : coinsSprite;

    Image* lockImage = lockIcon ? lockIcon->getComponent<Image>() : nullptr;
    if (affordable()) {
        if (lockButton) lockButton->setInteractable(true);
        if (lockImage) lockImage->setColor(activeButtonColor);
        if (lockIcon)
            lockButtonTween = engine()
                                  .tweens()
                                  .scale(lockIcon, kLockPulseScale, kPulseSeconds)
                                  .setLoops(-1, LoopType::Yoyo)
                                  .setOwner(this);
    } else {
        if (lockImage) lockImage->setColor(inactiveButtonColor);
        if (lockButton) lockButton->setInteractable(false);
    }
}

void PetShopController::buyDog() {
    const auto shown = shownDog();
    PlayerSettings* ps = PlayerSettings::instance();
    ScoreManager* sm = ScoreManager::instance;
    CustomDog* d = dog();
    // The button's state alone is no guard: a press that reaches it for an owned dog, or after
    // the wallet changed, must not charge.
    if (!shown || !ps || !sm || !d || ps->hasDog(*shown) || !affordable()) return;
    if (AnalyticsManager* am = AnalyticsManager::instance()) am->buyDog(d->nameId, ps->runCount());
    {
        // Owned, chosen and paid for on disk together, or not at all.
        PlayerSettings::Transaction purchase;
        ps->buyDog(*shown);
        if (d->dogPriceType == MoneyType::Diamonds)
            sm->setDiamondsAnim(addSaturated(ps->diamonds(), -static_cast<std::int64_t>(d->dogPrice)));
        else
            sm->setCoinsAnim(addSaturated(ps->coins(), -static_cast<std::int64_t>(d->dogPrice)));
    }
    // Redrawn after the transaction's scope has closed; the dog now counts as owned, so the lock
    // and price disappear.
    updateBuyButton();
}

}  // namespace lh
