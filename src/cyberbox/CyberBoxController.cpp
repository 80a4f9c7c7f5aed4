/*
 * Runs an opening as a chain: openBox() makes the offer or starts the lid animation, showCard()
 * follows after a delay, claim() pays the card and sends it off, and claim2() deals the next one
 * or ends the opening. m_opening spans the chain, and m_cardOnShow marks the stretch in which a
 * card can be claimed. The save is updated along the way in transactions, and resumeOpening()
 * loads it back so that the next openBox() carries on from there. The coin and video routes both
 * set openIsAvailable and then go through openBox() again.
 */
#include "cyberbox/CyberBoxController.h"

#include <algorithm>
#include <string>

#include "cyberbox/CountDownCyberBox.h"
#include "cyberbox/CyberBoxCanvasController.h"
#include "game/CanvasManager.h"
#include "game/GameManager.h"
#include "platform/Animator.h"
#include "platform/DateTime.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/Template.h"
#include "platform/Tween.h"
#include "platform/Ui.h"
#include "progress/PlayerSettings.h"
#include "progress/ScoreManager.h"
#include "services/AdsManager.h"
#include "services/AnalyticsManager.h"
#include "services/AudioManager.h"

namespace lh {

namespace {

constexpr const char* kDeviceSheet = "Images/devices";
// With the spread below, the last icon lands about 0.5 + 1.0 = 1.5 s after the claim, while the
// next card already comes in once the old one has faded.
constexpr float kFlightSeconds = 1.0f;
constexpr float kFlightSpreadSeconds = 0.5f;  // icons set off at random within this
const Color kGreyed{0.4f, 0.4f, 0.4f, 1};
const Color kWhite{1, 1, 1, 1};

void setShown(GameObject* obj, bool shown) {
    if (obj) obj->setActive(shown);
}
// Switches the whole object that carries the component, children included, not just the component;
// null is ignored, so callers need not check their optional references.
void setShown(Component* c, bool shown) {
    if (c) c->gameObject().setActive(shown);
}

// The integer range() excludes its upper bound: range(1, 2) gives 1 and range(1, 6) gives 1 to 5.
Random& rnd() {
    return lh::engine().random();
}

}  // namespace

const char* CyberBoxController::typeName(Type t) {
    switch (t) {
        case Type::Pliers:
            return "Pliers";
        case Type::Screwdriver:
            return "Screwdriver";
        case Type::Wrench:
            return "Wrench";
        case Type::Coin:
            return "Coin";
        case Type::Diamond:
            return "Diamond";
    }
    // Reached only by a number outside the enum, for instance one cast from an int.
    return "Pliers";
}

void CyberBoxController::awake() {
    animator = gameObject().getComponent<Animator>();
}

// Hiding the box ends the opening as far as this object is concerned: a card exit still running
// finds m_opening false in claim2() and deals nothing. The saved cards are left alone, so
// resumeOpening() can still pick them up.
void CyberBoxController::onDisable() {
    openIsAvailable = false;
    m_opening = false;
}

void CyberBoxController::setMaterial(const MaterialRef& m) {
    // The list is a reused member, so it is emptied first to drop the renderers of the previous
    // call.
    m_skins.clear();
    gameObject().getComponentsInChildren(m_skins);
    for (SkinnedMeshRenderer* skin : m_skins) skin->setSharedMaterial(m);
}

void CyberBoxController::resetMaterial() {
    setMaterial(startMaterial);
}

void CyberBoxController::resetCyberBox() {
    gameObject().setActive(true);
    resetMaterial();
    // openBox() writes this number to the save as the cards to come.
    count = 3;
}

bool CyberBoxController::resumeOpening() {
    PlayerSettings* ps = PlayerSettings::instance();
    if (!ps) return false;
    // Capped at a full box, so a larger number in a damaged save cannot deal extra cards; zero or
    // less means that no opening is pending.
    const int cards = std::min(ps->cyberBoxCards(), 3);
    if (cards <= 0) return false;
    if (m_opening) {
        // Left in the middle of this very opening (the menu was called up over it): it stops
        // where it is, and the card on show waits in the save to be dealt again.
        stopAllRoutines();
        // Cleared by hand because the box may never have been hidden, in which case onDisable()
        // has not run; openBox() would otherwise ignore the next tap.
        m_opening = false;
        m_cardOnShow = false;
        if (CanvasManager* cm = CanvasManager::instance()) setShown(cm->cyberBoxCardImage, false);
        if (cyberBoxCanvasController) setShown(cyberBoxCanvasController->claimButton, false);
    }
    gameObject().setActive(true);
    resetMaterial();
    // The save still counts a card that was dealt but not claimed, while count does not. If the
    // game was left with the first card on show, count was 2 and the save holds 3; taking 3 lets
    // showCard() deal that card again and come back to 2.
    count = cards;
    openIsAvailable = true;
    m_resume = true;
    m_resumeTutorial = ps->cyberBoxIsTutorial();
    const int t = ps->cyberBoxCardType(), v = ps->cyberBoxCardValue();
    // A card the game could not have dealt (a damaged save) is drawn again instead.
    m_resumeType = validCard(t, v) ? t : -1;
    m_resumeValue = v;
    return true;
}

// Mirrors what randomValueByType() can produce, so the two must change together. For coins, 300
// passes, while 350 fails because it leaves 50 when divided by 100.
bool CyberBoxController::validCard(int t, int v) {
    switch (t) {
        case static_cast<int>(Type::Pliers):
        case static_cast<int>(Type::Screwdriver):
        case static_cast<int>(Type::Wrench):
            return v == 1;
        case static_cast<int>(Type::Coin):
            return v >= 100 && v <= 500 && v % 100 == 0;
        case static_cast<int>(Type::Diamond):
            return v >= 1 && v <= 2;
        default:
            return false;
    }
}

void CyberBoxController::setOpenIsAvailable() {
    if (text) text->setText("OPEN");
    // openBox() does not clear this flag; it stays set until onDisable(), and m_opening is what
    // stops a second opening meanwhile.
    openIsAvailable = true;
}

void CyberBoxController::openBox() {
    if (m_opening) return;
    if (!openIsAvailable) {
        // Nothing has been granted yet, so the tap only brings up the offer; openByCoins() or
        // openNow() comes back here with the flag set.
        showOpenBoxNowUi(true);
        return;
    }
    showOpenBoxNowUi(false);
    m_opening = true;

    PlayerSettings* ps = PlayerSettings::instance();
    if (m_resume) {
        // Its time was saved when it first opened; the lesson's box goes on with the lesson's cards.
        m_resume = false;
        // Has to be restored before showCard() runs, since the lesson's order depends on it: with
        // count at 2 the next card is the screwdriver.
        isTutorial = m_resumeTutorial;
    } else if (ps) {
        const DateTime now = engine().clock().now();
        // The opening time and the cards to come are one write: a quit at any point after it
        // finds the whole opening to finish.
        PlayerSettings::Transaction opening;
        ps->setLastCyberBoxTime(now.toBinary());
        ps->setCyberBoxCards(count);
        // -1 stands for no card on show, so leaving before the first card appears makes the
        // resumed opening draw a fresh one.
        ps->setCyberBoxCardType(-1);
        ps->setCyberBoxCardValue(0);
        ps->setCyberBoxIsTutorial(isTutorial ? 1 : 0);
        // The countdown keeps its own copy of the opening time and does not read the save at every
        // refresh, so the new time is handed to it directly.
        CanvasManager* cm = CanvasManager::instance();
        if (cm && cm->countdownCanvas)
            if (auto* countdown = cm->countdownCanvas->getComponent<CountDownCyberBox>())
                countdown->lastCyberBoxTime = now;
    }

    if (animator) animator->setTrigger("open");
    if (AudioManager* audio = AudioManager::instance()) audio->openBox();
    // showCard() waits until the lid has had its half second; m_opening is already true, so taps
    // in between are ignored.
    startRoutine(GameManager::execAfterTime(kCardDelaySeconds, [this] { showCard(); }));
}

void CyberBoxController::showOpenBoxNowUi(bool show) {
    CanvasManager* cm = CanvasManager::instance();
    // The offer shares its canvas with the cards, so the card's picture, amount and claim button
    // are hidden while the canvas itself is switched on.
    if (show && cm) {
        setShown(cm->cyberBoxCanvasObject, true);
        setShown(cm->cyberBoxCardImage, false);
        setShown(cm->cyberBoxCardValue, false);
        if (cyberBoxCanvasController) setShown(cyberBoxCanvasController->claimButton, false);
    }
    setShown(openButton, show);
    setShown(backButton, show);
    PlayerSettings* ps = PlayerSettings::instance();
    // Holding exactly the price is enough: with 500 coins and a price of 500 the button works,
    // with 499 it is greyed. Missing settings count as not affordable.
    const bool affordable = ps && ps->coins() >= priceToOpen;
    if (backButton) backButton->setInteractable(affordable);
    const Color c = affordable ? kWhite : kGreyed;
    if (openButtonByCoinsImage) openButtonByCoinsImage->setColor(c);
    if (openButtonByCoinsText) openButtonByCoinsText->setColor(c);
    setShown(openButtonsShadowPanel, show);
    if (cm) setShown(cm->backButton, show);
}

void CyberBoxController::openByCoins() {
    PlayerSettings* ps = PlayerSettings::instance();
    ScoreManager* sm = ScoreManager::instance;
    // The button is greyed below the price; a call that gets here anyway takes nothing.
    if (m_opening || !ps || !sm || ps->coins() < priceToOpen) return;
    {
        // The price and the opening it buys are one write.
        PlayerSettings::Transaction purchase;
        sm->setCoinsAnim(ps->coins() - priceToOpen);
        // Set before openBox(), which would otherwise show the offer again after the coins were
        // taken. openBox() starts its own transaction inside this one.
        openIsAvailable = true;
        openBox();
    }
    if (AnalyticsManager* an = AnalyticsManager::instance()) an->payCoinsToOpenCyberBox();
}

void CyberBoxController::openNow() {
    if (m_opening) return;
    AdsManager* ads = AdsManager::instance();
    if (!ads) return;
    Weak<CyberBoxController> self(this);
    // The ads manager holds this callback and may run it after the box is gone, hence the weak
    // reference. It is set before showRewarded() so that it is in place when the video ends.
    ads->rewardCallback = [self] {
        CyberBoxController* box = self.get();
        GameManager* gm = GameManager::instance();
        // A video that ends after the player has left the box screen, or after the box was
        // opened another way, opens nothing: the box waits in the menu as it was.
        if (!box || !gm || gm->state != GameManager::State::CyberBox || box->m_opening ||
            !box->gameObject().activeInHierarchy())
            return;
        box->openIsAvailable = true;
        box->openBox();
    };
    // Reported before the video starts, so it counts requests and not videos watched to the end.
    if (AnalyticsManager* an = AnalyticsManager::instance()) an->showAdsToOpenCyberBox();
    ads->showRewarded();
}

void CyberBoxController::backToMenu() {
    showOpenBoxNowUi(false);
    if (GameManager* gm = GameManager::instance()) gm->gotoMainMenu();
}

int CyberBoxController::randomValueByType(Type t) {
    switch (t) {
        case Type::Pliers:
        case Type::Screwdriver:
        case Type::Wrench:
            return rnd().range(1, 2);
        case Type::Coin:
            return 100 * rnd().range(1, 6);  // 100 to 500
        case Type::Diamond:
            return rnd().range(1, 3);  // 1 or 2
    }
    return 1;
}

void CyberBoxController::showCard() {
    if (cyberBoxCanvasController) cyberBoxCanvasController->startAnimation();

    // One draw split by thresholds: a tenth each for diamonds, pliers, screwdriver and wrench, and
    // the remaining six tenths for coins, given an even draw from 0 to 1. A draw of 0.25 passes
    // the first two tests and stops at the screwdriver.
    const float r = rnd().value();
    if (r <= 0.1f)
        type = Type::Diamond;
    else if (r <= 0.2f)
        type = Type::Pliers;
    else if (r <= 0.3f)
        type = Type::Screwdriver;
    else if (r <= 0.4f)
        type = Type::Wrench;
    else
        type = Type::Coin;
    value = randomValueByType(type);

    // The lesson's box always deals one pliers, one screwdriver and one wrench, in that order.
    if (isTutorial && count >= 1 && count <= 3) {
        type = count == 3 ? Type::Pliers : (count == 2 ? Type::Screwdriver : Type::Wrench);
        value = 1;
    }
    // The saved card comes last so that it overrides both the draw and the lesson's order. The
    // type is then reset to -1, which makes this apply to the first card of a resumed opening
    // only.
    if (m_resumeType >= 0) {
        type = static_cast<Type>(m_resumeType);
        value = m_resumeValue;
        m_resumeType = -1;
    }

    CanvasManager* cm = CanvasManager::instance();
    // The enum's number picks the picture, so reordering Type would change the pictures as well as
    // the meaning of saved cards.
    if (cm && cm->cyberBoxCardImage)
        cm->cyberBoxCardImage->sprite = engine().resources().sprite(kDeviceSheet, static_cast<int>(type));
    if (cm) {
        setShown(cm->cyberBoxCanvasObject, true);
        setShown(cm->cyberBoxCardImage, true);
        setShown(cm->cyberBoxCardValue, true);
    }
    if (cyberBoxCanvasController) setShown(cyberBoxCanvasController->claimButton, true);
    showOpenBoxNowUi(false);

    if (cm && cm->cyberBoxCardValue) {
        cm->cyberBoxCardValue->setText("+" + std::to_string(value));
        // Coin amounts have three digits, as in "+300", and get the smaller size; the other
        // rewards have one digit, as in "+1".
        cm->cyberBoxCardValue->fontSize = type == Type::Coin ? 70 : 145;
    }
    // From here count means the cards after this one; the number in the save drops only in
    // claim().
    count -= 1;
    m_cardOnShow = true;

    if (PlayerSettings* ps = PlayerSettings::instance()) {
        // The card on show is kept, so that quitting cannot draw it again.
        PlayerSettings::Transaction dealt;
        ps->setCyberBoxCardType(static_cast<int>(type));
        ps->setCyberBoxCardValue(value);
    }
}

void CyberBoxController::claim() {
    if (!m_cardOnShow) return;
    // Cleared before anything is paid, so a second tap during the exit animation returns at the
    // test above.
    m_cardOnShow = false;
    ScoreManager* sm = ScoreManager::instance;
    PlayerSettings* ps = PlayerSettings::instance();
    if (sm && ps) {
        // The reward and the card leaving the save are one write: the card is paid exactly once.
        PlayerSettings::Transaction reward;
        switch (type) {
            case Type::Pliers:
                sm->setPliers(sm->pliers() + value);
                break;
            case Type::Screwdriver:
                sm->setScrewdriver(sm->screwdriver() + value);
                break;
            case Type::Wrench:
                sm->setWrench(sm->wrench() + value);
                break;
            case Type::Coin:
                sm->setCoinsAnim(sm->coins() + value);
                break;
            case Type::Diamond:
                sm->setDiamondsAnim(sm->diamonds() + value);
                break;
        }
        // Goes down together with the payment, and the card's type is cleared with it; a player
        // who quits during the exit therefore resumes with the next card and is not paid twice for
        // this one. The floor of 0 keeps a bad save from going negative.
        ps->setCyberBoxCards(std::max(0, ps->cyberBoxCards() - 1));
        ps->setCyberBoxCardType(-1);
        ps->setCyberBoxCardValue(0);
    }

    // The exit animation may finish after the box has been destroyed; the weak reference then
    // turns the callback into a no-op.
    Weak<CyberBoxController> self(this);
    Callback next = [self] {
        if (CyberBoxController* box = self.get()) box->claim2();
    };
    CyberBoxCanvasController* canvas = cyberBoxCanvasController;
    switch (type) {
        case Type::Pliers:
        case Type::Screwdriver:
        case Type::Wrench:
            // Tool cards fly aside and have no icon flights; without a canvas there is no
            // animation to wait for, so the next step runs directly.
            if (canvas)
                canvas->finishAnimationLeft(std::move(next));
            else
                claim2();
            break;
        case Type::Coin:
            claimCoins();
            if (canvas)
                canvas->finishAnimation(std::move(next));
            else
                claim2();
            break;
        case Type::Diamond:
            claimDiamonds();
            if (canvas)
                canvas->finishAnimation(std::move(next));
            else
                claim2();
            break;
    }
}

void CyberBoxController::claim2() {
    // The exit of a card claimed just before the player left the opening deals nothing more.
    if (!m_opening) return;
    if (count >= 1) {
        showCard();
        return;
    }
    // After the third card count is 0: the emptied look is shown for kEndSeconds, and then the box
    // hides itself. m_opening stays true until that hiding, which is where onDisable() clears it.
    setMaterial(neonMaterial);
    startRoutine(GameManager::execAfterTime(kEndSeconds, [this] {
        isTutorial = false;
        gameObject().setActive(false);
        if (CanvasManager* cm = CanvasManager::instance()) setShown(cm->cyberBoxCardImage, false);
        if (GameManager* gm = GameManager::instance()) gm->gotoMainMenu();
    }));
}

// Redrawing the limit at each test favours the lower counts: at i = 20 the loop stops only if 20
// is drawn, 1 chance in 12, but at i = 25 any draw from 20 to 25 stops it, 6 in 12. The flights
// wait as routines of this component, so the stopAllRoutines() in resumeOpening() also drops those
// not yet started.
void CyberBoxController::scheduleFlights(bool diamonds) {
    // The count is drawn anew at every test, as the loop has always done: 20 to 31 icons.
    for (int i = 0; i < rnd().range(20, 32); ++i) {
        const float delay = rnd().range(0.0f, kFlightSpreadSeconds);
        startRoutine(GameManager::execAfterTime(delay, [this, diamonds] {
            CyberBoxCanvasController* c = cyberBoxCanvasController;
            if (!c) return;
            if (diamonds)
                flyIcon(c->diamondIconPrefab, c->diamondsEndPos, true);
            else
                flyIcon(c->coinIconPrefab, c->coinsEndPos, false);
        }));
    }
}

void CyberBoxController::claimCoins() {
    scheduleFlights(false);
}
void CyberBoxController::claimDiamonds() {
    scheduleFlights(true);
}

void CyberBoxController::flyIcon(const ObjectTemplate* prefab, Transform* end, bool diamond) {
    CyberBoxCanvasController* c = cyberBoxCanvasController;
    if (!prefab || !end || !c || !c->card) return;
    GameObject* icon = scene().instantiate(*prefab, Vec3(0), identityQuat());
    // Placed beside the card canvas rather than under the card, so the card's fading and shrinking
    // do not carry over to the icon. The parent is set before the local rotation and scale, which
    // are relative to it.
    icon->transform().setParent(c->transform().parent(), true);
    // Read when the icon sets off, not when the card was claimed, so a late icon starts from
    // wherever the card is by then.
    const Vec3 from = c->card->transform().position();
    icon->transform().setPosition(from);
    const float ax = static_cast<float>(rnd().range(0, 180));
    const float ay = static_cast<float>(rnd().range(0, 180));
    const float az = static_cast<float>(rnd().range(0, 180));
    icon->transform().setLocalRotation(eulerDeg(ax, ay, az));
    icon->transform().setLocalScale(Vec3(1));
    const float a = static_cast<float>(rnd().range(0, 50));
    const float b = static_cast<float>(rnd().range(0, 50));
    // The middle point lies 50 to 99 to the right of the card and 20 to 69 above it, so the icons
    // fan out before they converge: a = 10 and b = 30 give an offset of (60, 50).
    const Vec3 bend = from + Vec3(50 + a, 20 + b, 0);
    if (AudioManager* audio = AudioManager::instance()) {
        if (diamond)
            audio->diamond();
        else
            audio->coin();
    }
    Weak<GameObject> flying(icon);
    // Unlike the card's tweens this one is given no owner, so the flight is not tied to the box.
    // The icon removes itself on arrival, and the weak reference covers one already destroyed.
    tweens().path(icon, {bend, end->position()}, kFlightSeconds, PathType::CatmullRom).onComplete([flying] {
        if (GameObject* o = flying.get()) o->scene().destroy(o);
    });
}

}  // namespace lh
