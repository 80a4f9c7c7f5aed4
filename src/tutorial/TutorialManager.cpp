#include "tutorial/TutorialManager.h"

#include <algorithm>

#include "dog/DogController.h"
#include "game/CanvasManager.h"
#include "game/GameManager.h"
#include "game/TimeManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/Saturate.h"
#include "platform/Scene.h"
#include "platform/Template.h"
#include "platform/Tween.h"
#include "platform/Ui.h"
#include "progress/PlayerSettings.h"
#include "progress/ScoreManager.h"
#include "services/AudioManager.h"
#include "tutorial/TutorialWindow.h"

namespace lh {

namespace {

using A = TutorialManager::Achievement;

constexpr float kNextDeviceHintDelay = 1;  // seconds of game time after entering the store
constexpr float kCoinFlightSeconds = 1;
constexpr float kCoinDelayMax = 0.5f;  // seconds of game time before a coin sets off
constexpr float kLockedCaptionAlpha = 0.4f;

// The steps of the movement lesson: the score it opens after, and the swipe it teaches.
struct MovementStep {
    int score;
    bool right, up, down;
};
constexpr MovementStep kMovementSteps[] = {
    {5, true, false, false}, {14, false, true, false}, {25, false, false, true}};

PlayerSettings* settings() {
    return PlayerSettings::instance();
}
SwipeController* swipes() {
    return SwipeController::instance();
}

void setAllDirections(bool on) {
    if (SwipeController* sc = swipes()) sc->setEnableDirection(on, on, on, on);
}

// A control of the menus that a lesson switches off: the contact volume the store's ray looks
// for, or the interactable flag of an interface button.
void setAnswers(GameObject* control, bool on) {
    if (!control) return;
    if (Collider* c = control->getComponent<Collider>()) c->setEnabled(on);
    if (Selectable* s = control->getComponent<Selectable>()) s->setInteractable(on);
}

struct Reward {
    const char* text;
    int icon;
    int coins;
};
Reward rewardOf(A a) {
    switch (a) {
        case A::Movement:
            return {"Lessons complete", 0, 1000};
        case A::Crossroad:
            return {"Crossroad complete", 1, 500};
        case A::FirstHit:
            return {"FIRST HIT", 5, 500};
        case A::Fashionista:
            return {"FASHIONISTA", 4, 500};
    }
    return {"", 0, 0};
}

// Saves the flag an achievement's window stands for.
void saveFlagOf(A a) {
    PlayerSettings* ps = settings();
    if (!ps) return;
    switch (a) {
        case A::Movement:
            ps->setTutorialMovementIsComplete(1);
            break;
        case A::Crossroad:
            ps->setCrossroadMovementIsComplete(1);
            break;
        // The shooting flag is saved when the lesson ends; saving it again with the reward
        // keeps the two together. The window marks no other lesson done: the player may not
        // have had it yet.
        case A::FirstHit:
            ps->setShootTutorialIsComplete(1);
            break;
        case A::Fashionista:
            ps->setAchievementsFashionista(1);
            break;
    }
}

std::vector<A> parseUnpaid(const std::string& saved) {
    std::vector<A> out;
    std::size_t from = 0;
    while (from <= saved.size()) {
        const std::size_t comma = std::min(saved.find(',', from), saved.size());
        const std::string_view name(saved.data() + from, comma - from);
        for (A a : {A::Movement, A::Crossroad, A::FirstHit, A::Fashionista})
            if (name == TutorialManager::achievementName(a)) out.push_back(a);
        from = comma + 1;
    }
    return out;
}

}  // namespace

const char* TutorialManager::achievementName(Achievement a) {
    switch (a) {
        case A::Movement:
            return "Movement";
        case A::Crossroad:
            return "Crossroad";
        case A::FirstHit:
            return "FirstHit";
        case A::Fashionista:
            return "Fashionista";
    }
    return "";
}

// --- lifecycle ---------------------------------------------------------------------------

void TutorialManager::start() {
    PlayerSettings* ps = settings();
    if (!ps) return;
    tutorialMovementIsComplete = ps->tutorialMovementIsComplete();
    crossroadMovementIsComplete = ps->crossroadMovementIsComplete();
    // Windows the last game queued and the player did not answer come back, and a lesson
    // whose reward still waits is not taught again.
    for (A a : parseUnpaid(ps->achievementsQueue())) {
        if (std::find(m_unpaid.begin(), m_unpaid.end(), a) != m_unpaid.end()) continue;
        m_unpaid.push_back(a);
        achievements.push_back(achievementWindow(a));
        if (a == A::Movement) tutorialMovementIsComplete = true;
        if (a == A::Crossroad) crossroadMovementIsComplete = true;
    }
}

void TutorialManager::onDestroy() {
    if (m_moveListener != 0)
        if (SwipeController* sc = swipes()) sc->moveEvent.unsubscribe(m_moveListener);
    m_moveListener = 0;
}

bool TutorialManager::runIsLive() const {
    GameManager* gm = GameManager::instance();
    SwipeController* sc = swipes();
    return gm && gm->state == GameManager::State::Play && sc && sc->enabled();
}

void TutorialManager::update() {
    GameManager* gm = GameManager::instance();
    const bool live = runIsLive();
    const bool runLesson = m_moveListener != 0 || m_shootLesson;
    // A crash, the pause panel's home or restart: the lesson on screen ends with its run.
    if (runLesson && !live) cutShortRunLesson();
    // The pause panel's play ends the slow pause; the lesson still waits for its input.
    if (runLesson && live)
        if (TimeManager* tm = TimeManager::instance(); tm && !tm->slowPauseIsActive && !tm->isPaused)
            tm->doSlowPause();
    // Out of the store in the middle of the buy lesson (Escape, or back before its lock): the
    // store's hint goes and its controls answer again; the menu shows the lesson's first hint.
    if (m_buyStep != BuyStep::None && (!gm || gm->state != GameManager::State::UpgradeStore)) {
        m_buyStep = BuyStep::None;
        const std::string hint = openHint();
        if (hint == "nextDeviceClick" || hint == "buyDeviceClick") closeCurrentTutorial();
        setStoreVolumes(true, true, true, true, true);
    }
    // Every run lays out the same start sets, which the steps are timed for, so an unfinished
    // movement lesson starts again from its first step in the next run.
    if (!tutorialMovementIsComplete && gm && gm->state != GameManager::State::Play) movementPart = 0;

    if (tutorialMovementIsComplete) return;
    // Before and between the steps the dog cannot be steered.
    if (!tutorialObject) setAllDirections(false);
    // No step opens over the pause panel: its slow pause would end the pause.
    TimeManager* tm = TimeManager::instance();
    if (!live || tutorialObject || (tm && tm->isPaused)) return;
    const int score = ScoreManager::instance ? ScoreManager::instance->curScore : 0;
    for (int i = 0; i < 3; ++i) {
        const MovementStep& s = kMovementSteps[i];
        if (score > s.score && movementPart <= i) {
            tutorialMovementStart(false, s.right, s.up, s.down);
            break;
        }
    }
}

// --- hint windows ------------------------------------------------------------------------

TutorialWindow* TutorialManager::openHintWindow() {
    // One hint at a time: a new one replaces the one on screen rather than leave it behind.
    closeCurrentTutorial();
    CanvasManager* cm = CanvasManager::instance();
    if (!tutorialWindowPrefab || !cm || !cm->canvas) return nullptr;
    GameObject* copy = scene().instantiate(*tutorialWindowPrefab, Vec3(0), identityQuat());
    copy->transform().setParent(&cm->canvas->transform(), false);
    tutorialObject = copy;
    return copy->getComponent<TutorialWindow>();
}

void TutorialManager::closeCurrentTutorial() {
    if (GameObject* w = tutorialObject.get()) {
        // Out of sight now; the object goes at the end of the frame.
        w->setActive(false);
        scene().destroy(w);
    }
    tutorialObject.reset();
}

TutorialWindow* TutorialManager::window() const {
    GameObject* w = tutorialObject.get();
    return w ? w->getComponent<TutorialWindow>() : nullptr;
}

std::string TutorialManager::openHint() const {
    TutorialWindow* w = window();
    return w ? w->trigger() : std::string();
}

// --- in-run lessons ----------------------------------------------------------------------

void TutorialManager::tutorialMovementStart(bool left, bool right, bool up, bool down) {
    movementPart += 1;
    if (TutorialWindow* w = openHintWindow()) w->showMove(up, right, down, false);
    if (TimeManager* tm = TimeManager::instance()) tm->doSlowPause();
    SwipeController* sc = swipes();
    if (!sc) return;
    sc->setEnableDirection(up, right, down, left);
    // One listener at a time, so that one swipe ends one step.
    if (m_moveListener != 0) sc->moveEvent.unsubscribe(m_moveListener);
    Weak<TutorialManager> self(this);
    m_moveListener = sc->moveEvent.subscribe([self](const Swipe::Flags& flags) {
        if (TutorialManager* t = self.get()) t->tutorialMovementFinish(flags);
    });
}

void TutorialManager::tutorialMovementFinish(const Swipe::Flags& swipe) {
    (void)swipe;                      // the move event only passes the enabled direction
    if (m_moveListener == 0) return;  // no step is open: nothing to finish
    if (movementPart == 3 && !tutorialMovementIsComplete) {
        tutorialMovementIsComplete = true;
        queueAchievement(A::Movement);
    }
    if (isCrossroadMovement) {
        isCrossroadMovement = false;
        if (!crossroadMovementIsComplete) {
            crossroadMovementIsComplete = true;
            queueAchievement(A::Crossroad);
        }
    }
    endMovementStep();
    if (TimeManager* tm = TimeManager::instance()) tm->realTime();
    closeCurrentTutorial();
}

void TutorialManager::endMovementStep() {
    if (m_moveListener != 0)
        if (SwipeController* sc = swipes()) sc->moveEvent.unsubscribe(m_moveListener);
    m_moveListener = 0;
    setAllDirections(true);
}

void TutorialManager::tutorialCrossroadStart() {
    if (crossroadMovementIsComplete) return;
    GameManager* gm = GameManager::instance();
    if (gm && gm->dog && gm->dog->isBoom()) return;
    // Only in a live run, and not over another lesson: the next crossroad teaches it then.
    if (!runIsLive() || m_moveListener != 0 || m_shootLesson) return;
    isCrossroadMovement = true;
    tutorialMovementStart(false, false, false, true);
}

void TutorialManager::tutorialShootStart() {
    PlayerSettings* ps = settings();
    if ((ps && ps->shootTutorialIsComplete()) || m_shootLesson || m_moveListener != 0 || !runIsLive()) return;
    m_shootLesson = true;
    if (TutorialWindow* w = openHintWindow()) w->showShootClick();
    if (TimeManager* tm = TimeManager::instance()) tm->doSlowPause();
    setAllDirections(false);
    if (SwipeController* sc = swipes()) sc->setEnableClick(true);
    // The taught tap must fire: a dog whose devices give it no laser gets this one shot.
    GameManager* gm = GameManager::instance();
    if (gm && gm->dog && gm->dog->availableFireCount < 1) {
        gm->dog->availableFireCount = 1;
        CanvasManager* cm = CanvasManager::instance();
        if (cm && cm->fireGameSlider) cm->fireGameSlider->setValue(1.0f / DogController::kSliderFull);
    }
}

void TutorialManager::tutorialShootFinish() {
    if (!m_shootLesson) return;
    m_shootLesson = false;
    closeCurrentTutorial();
    if (PlayerSettings* ps = settings()) ps->setShootTutorialIsComplete(1);
    setAllDirections(true);
    if (TimeManager* tm = TimeManager::instance()) tm->realTime();
    queueAchievement(A::FirstHit);
}

void TutorialManager::cutShortRunLesson() {
    if (m_moveListener != 0) {
        // The step did not happen: it is taught again if the run goes on (a continue).
        movementPart = std::max(0, movementPart - 1);
        isCrossroadMovement = false;
    }
    endMovementStep();
    if (m_shootLesson) {
        m_shootLesson = false;
        PlayerSettings* ps = settings();
        if (SwipeController* sc = swipes()) sc->setEnableClick(ps && ps->shootTutorialIsComplete());
    }
    if (TimeManager* tm = TimeManager::instance(); tm && tm->slowPauseIsActive) tm->realTime();
    closeCurrentTutorial();
}

// --- menu lessons ------------------------------------------------------------------------

void TutorialManager::lockMenu(bool locked) {
    CanvasManager* cm = CanvasManager::instance();
    if (!cm) return;
    if (cm->playButton) {
        cm->playButton->setInteractable(!locked);
        // A locked play button looks it: its caption fades with the button's disabled tint.
        for (GameObject* child : cm->playButton->gameObject().children())
            if (Text* caption = child->getComponent<Text>())
                caption->setAlpha(locked ? kLockedCaptionAlpha : 1.0f);
    }
    if (cm->settingsButton) cm->settingsButton->setActive(!locked);
}

void TutorialManager::setStoreVolumes(bool prev, bool next, bool back, bool head, bool leg) {
    CanvasManager* cm = CanvasManager::instance();
    if (!cm) return;
    setAnswers(cm->prevDeviceArrow, prev);
    setAnswers(cm->nextDeviceArrow, next);
    setAnswers(cm->upgradeStoreBackButton, back);
    setAnswers(cm->upgradeStoreHeadButton, head);
    setAnswers(cm->upgradeStoreLegButton, leg);
}

void TutorialManager::cyberBoxTutorialStart() {
    if (TutorialWindow* w = openHintWindow()) w->showCyberBoxClick();
    lockMenu(true);
}

void TutorialManager::cyberBoxTutorialFinish() {
    closeCurrentTutorial();
    if (PlayerSettings* ps = settings()) ps->setCyberBoxTutorialIsComplete(1);
    // The play and settings buttons stay locked: the buy lesson follows in the menu.
}

void TutorialManager::buyTutorialStart() {
    isBuyTutorial = true;
    m_buyStep = BuyStep::None;
    if (TutorialWindow* w = openHintWindow()) w->showUpgradeStoreClick();
    lockMenu(true);
    setStoreVolumes(true, true, true, true, true);
}

void TutorialManager::buyTutorialFinish() {
    closeCurrentTutorial();
    m_buyStep = BuyStep::Entered;
    // Every control answers until the hint comes, so that a player can still leave meanwhile.
    setStoreVolumes(true, true, true, true, true);
    startRoutine(nextDeviceHintAfter(kNextDeviceHintDelay));
}

Routine TutorialManager::nextDeviceHintAfter(float seconds) {
    co_await WaitGameSeconds{seconds};
    // Only for a player still in the store at this step: one who left, or who has already
    // paged on, gets no hint and no locks.
    GameManager* gm = GameManager::instance();
    if (m_buyStep != BuyStep::Entered || !isBuyTutorial || !gm ||
        gm->state != GameManager::State::UpgradeStore)
        co_return;
    m_buyStep = BuyStep::NextDevice;
    if (TutorialWindow* w = openHintWindow()) w->showNextDeviceClick();
    setStoreVolumes(false, true, false, false, false);
}

void TutorialManager::nextDeviceClickFinish() {
    if (!isBuyTutorial) return;
    closeCurrentTutorial();
    m_buyStep = BuyStep::Buy;
    if (TutorialWindow* w = openHintWindow()) w->showBuyDeviceClick();
    setStoreVolumes(false, false, false, false, false);
}

void TutorialManager::buyDeviceTutorialFinish() {
    closeCurrentTutorial();
    lockMenu(false);
    setStoreVolumes(true, true, true, true, true);
    if (PlayerSettings* ps = settings()) ps->setBuyTutorialIsComplete(1);
    isBuyTutorial = false;
    m_buyStep = BuyStep::None;
}

// --- achievements ------------------------------------------------------------------------

void TutorialManager::saveUnpaid() {
    PlayerSettings* ps = settings();
    if (!ps) return;
    std::string list;
    for (A a : m_unpaid) {
        if (!list.empty()) list += ',';
        list += achievementName(a);
    }
    ps->setAchievementsQueue(list);
}

void TutorialManager::queueAchievement(Achievement a) {
    if (std::find(m_unpaid.begin(), m_unpaid.end(), a) != m_unpaid.end()) return;
    m_unpaid.push_back(a);
    achievements.push_back(achievementWindow(a));
    saveUnpaid();
}

void TutorialManager::payAchievement(Achievement a, int coins) {
    const auto it = std::find(m_unpaid.begin(), m_unpaid.end(), a);
    if (it == m_unpaid.end()) return;  // paid already (a second press, a late video)
    m_unpaid.erase(it);
    {
        PlayerSettings::Transaction reward;
        saveFlagOf(a);
        if (ScoreManager* sm = ScoreManager::instance) sm->setCoinsAnim(addSaturated(sm->coins(), coins));
        saveUnpaid();
    }
    claimCoins();
}

InfoWindowStruct TutorialManager::achievementWindow(Achievement a) {
    const Reward r = rewardOf(a);
    InfoWindowStruct info;
    info.title = "GOOD BOY";
    info.text = r.text;
    info.sprite = engine().resources().sprite("Images/icons", r.icon);
    info.type = InfoWindowStruct::Type::TwoButtons;
    info.rewardedType = InfoWindowStruct::RewardedType::Coins;
    info.rewardedValue = r.coins;
    info.fontSize = 0;
    info.redButtonCaption = "CLAIM";
    info.greenButtonCaption = "WATCH AD\nX2";
    Weak<TutorialManager> self(this);
    const int coins = r.coins;
    info.redCallback = [self, a, coins] {
        if (TutorialManager* t = self.get()) t->payAchievement(a, coins);
    };
    info.greenCallback = [self, a, coins] {
        if (TutorialManager* t = self.get()) t->payAchievement(a, coins * 2);
    };
    return info;
}

// --- coin shower -------------------------------------------------------------------------

void TutorialManager::claimCoins() {
    Random& rnd = engine().random();
    // A fresh draw before each coin: 20 to 31 coins, fewer more likely.
    int started = 0;
    while (started < rnd.range(20, 32)) {
        startRoutine(flyCoin(rnd.range(0.0f, kCoinDelayMax)));
        ++started;
    }
}

Routine TutorialManager::flyCoin(float delay) {
    co_await WaitGameSeconds{delay};
    CanvasManager* cm = CanvasManager::instance();
    if (!cm || !cm->coinIconPrefab || !cm->canvas || !cm->claimButtonAnchor || !cm->coinsIcon) co_return;
    Random& rnd = engine().random();
    GameObject* coin = scene().instantiate(*cm->coinIconPrefab, Vec3(0), identityQuat());
    coin->transform().setParent(&cm->canvas->transform(), true);
    const Vec3 from = cm->claimButtonAnchor->position();
    coin->transform().setPosition(from);
    const float rx = static_cast<float>(rnd.range(0, 180));
    const float ry = static_cast<float>(rnd.range(0, 180));
    const float rz = static_cast<float>(rnd.range(0, 180));
    coin->transform().setRotation(eulerDeg(rx, ry, rz) * coin->transform().rotation());
    coin->transform().setLocalScale(Vec3(1));
    const Vec3 bend =
        from + Vec3(static_cast<float>(50 + rnd.range(0, 50)), static_cast<float>(20 + rnd.range(0, 50)), 0);
    const Vec3 to = cm->coinsIcon->transform().position();
    Weak<GameObject> icon(coin);
    tweens()
        .path(coin, {bend, to}, kCoinFlightSeconds, PathType::CatmullRom)
        .setOwner(this)
        .onComplete([icon] {
            if (AudioManager* audio = AudioManager::instance()) audio->coin();
            if (GameObject* o = icon.get()) o->scene().destroy(o);
        });
}

}  // namespace lh
