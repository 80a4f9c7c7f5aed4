/*
 * Drives the game's flow between the menu, the runs and the other screens. startGame() and the
 * goto functions call enter() and then set up dog, camera, canvas and sound for the new place.
 * Later steps run as timed routines; several of them keep the m_stateSerial they started under and
 * give up if it has changed, so a player who has moved on is not pulled back. One dog exists at a
 * time: createDogInPetShop() replaces it, and the dog helpers look it up afresh through petShopDog
 * on each call.
 */
#include "game/GameManager.h"

#include <cmath>
#include <string>

#include "cyberbox/CyberBoxController.h"
#include "devices/CustomDog.h"
#include "devices/PetShopController.h"
#include "devices/ToolBuyPanelController.h"
#include "devices/UpgradeStoreController.h"
#include "dog/CameraController.h"
#include "dog/DogController.h"
#include "dog/SwipeController.h"
#include "game/CanvasManager.h"
#include "game/InfoWindow.h"
#include "game/SettingsCanvasController.h"
#include "game/TimeManager.h"
#include "platform/Animator.h"
#include "platform/App.h"
#include "platform/Audio.h"
#include "platform/DateTime.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Resources.h"
#include "platform/Saturate.h"
#include "platform/Scene.h"
#include "platform/Template.h"
#include "platform/Ui.h"
#include "progress/PlayerSettings.h"
#include "progress/ScoreCanvasController.h"
#include "progress/ScoreManager.h"
#include "run/CatsManager.h"
#include "run/RoadGenerator.h"
#include "run/WallGenerator.h"
#include "services/AdsManager.h"
#include "services/AnalyticsManager.h"
#include "services/AudioManager.h"
#include "services/ReviewManager.h"
#include "tutorial/TutorialManager.h"
#include "widgets/ProgressBarCircle.h"
#include "widgets/RotateObjectByMouse.h"

namespace lh {

namespace {
const Input::KeyName kShieldKey{"p"};  // debug: a shield at once

using Dog = PlayerSettings::Dog;

constexpr const char* kIconSheet = "Images/icons";
const Vec3 kMenuDogPlace{-1, 0, 5};
const Vec3 kStoreDogPlace{-40.18f, 3.6f, -28.4f};
const Vec3 kStartMenuBoardPlace{-1.47f, 11.38f, 4.8f};
constexpr float kRunStartSpeed = 50;  // the road's speed when a run starts or is continued

void setShown(GameObject* obj, bool shown) {
    if (obj) obj->setActive(shown);
}
// Both overloads accept null, so registry pointers can be passed unchecked. This one switches the
// component's whole game object, not just the component.
void setShown(Component* c, bool shown) {
    if (c) c->gameObject().setActive(shown);
}

// Dereferences the singleton unchecked, so the player settings must exist before start() runs.
PlayerSettings& settings() { return *PlayerSettings::instance(); }

// The achievement windows waiting to be shown: the tutorial manager's queue.
std::vector<InfoWindowStruct>* achievementQueue() {
    TutorialManager* t = TutorialManager::instance();
    return t ? &t->achievements : nullptr;
}

SpriteRef icon(int index) { return lh::engine().resources().sprite(kIconSheet, index); }

// Angles about the vertical axis that turn each model the way a place wants it.
float runAngle(const std::string& name) {
    if (name == "Dachshund") return 197.5f;
    if (name == "Corgi" || name == "Huski") return 192.5f;
    return 12.034f;
}

Vec3 petShopPlace(int index) {
    const bool smallDog = index == static_cast<int>(Dog::Corgi) || index == static_cast<int>(Dog::Huski);
    return Vec3(32, 2, smallDog ? -14.5f : -15.0f);
}

float petShopAngle(int index) {
    switch (static_cast<Dog>(index)) {
        case Dog::Bulldog: return 120;
        case Dog::Dachshund: return -52;
        default: return -55;
    }
}

}  // namespace

const char* GameManager::stateName(State s) {
    switch (s) {
        case State::Play: return "Play";
        case State::MainMenu: return "MainMenu";
        case State::UpgradeStore: return "UpgradeStore";
        case State::PetShop: return "PetShop";
        case State::CyberBox: return "CyberBox";
        case State::Settings: return "Settings";
        case State::Undefined: return "Undefined";
    }
    // The switch has no default, so a compiler that warns about unhandled enumerators will point
    // here when a state is added. This return covers a value outside the enumeration.
    return "Undefined";
}

// The callback is taken by value so that it lives in the coroutine's frame until the wait is over;
// a reference to the caller's temporary lambda would dangle by then.
Routine GameManager::execAfterTime(float time, Callback callback) {
    co_await WaitGameSeconds{time};
    callback();
}

Routine GameManager::execAfterTimeMaterial(float time, MaterialCallback callback, Material* m) {
    co_await WaitGameSeconds{time};
    callback(m);
}

// Callers must check the result: it is null while the registry lacks the canvas or the window
// template.
InfoWindow* GameManager::newInfoWindow() {
    CanvasManager* cm = CanvasManager::instance();
    if (!cm || !cm->infoWindowPrefab || !cm->canvas) return nullptr;
    GameObject* copy = lh::engine().scene().instantiate(*cm->infoWindowPrefab, Vec3(0), identityQuat());
    copy->transform().setParent(&cm->canvas->transform(), false);
    return copy->getComponent<InfoWindow>();
}

// --- the current dog ---------------------------------------------------------------------

CustomDog* GameManager::customDog() const {
    GameObject* d = petShopDog.get();
    return d ? d->getComponentInChildren<CustomDog>(true) : nullptr;
}

Animator* GameManager::dogAnimator() const {
    GameObject* d = petShopDog.get();
    return d ? d->getComponentInChildren<Animator>(true) : nullptr;
}

Transform* GameManager::dogBody() const {
    GameObject* d = petShopDog.get();
    if (!d) return nullptr;
    // A dog without a descendant of this name is moved by its root instead, so callers get null
    // only when there is no dog at all.
    GameObject* body = d->findDescendant("movableTransform");
    return body ? &body->transform() : &d->transform();
}

// With no dog the name is empty, which matches none of the breed names compared in this code, so
// callers fall through to their default branch.
std::string GameManager::dogName() const {
    CustomDog* c = customDog();
    return c ? c->nameId : std::string();
}

float GameManager::dogPresentTime() const {
    CustomDog* c = customDog();
    // The fallback of 1.5 s gives the timers built on this value a length even when there is no
    // dog.
    return c ? c->presentTime : 1.5f;
}

void GameManager::dogTrigger(std::string_view trigger, bool huskiSuffix) {
    Animator* a = dogAnimator();
    if (!a) return;
    std::string name(trigger);
    // Selects the trigger made for this breed: "present" becomes "present_huski". Callers pass
    // false for triggers that carry no such variant, such as "run".
    if (huskiSuffix && dogName() == "Huski") name += "_huski";
    a->setTrigger(name);
}

void GameManager::cameraTrigger(std::string_view trigger) {
    if (cameraAnimator) cameraAnimator->setTrigger(trigger);
}

// --- lifecycle ---------------------------------------------------------------------------

void GameManager::start() {
    // Held in seconds, while gotoMainMenu() compares in milliseconds. It must be set before that
    // call, which decides at once whether the box is ready.
    cyberBoxOpenSeconds = 3600;
    // The dog has to exist before gotoMainMenu(), which places its body and sets its animation.
    createDogInPetShop(static_cast<int>(settings().currentDog()), "present");
    gotoMainMenu();
    // The arrival asked for the presentation move; at start-up the camera is already there.
    if (cameraAnimator) cameraAnimator->resetTrigger("present");
    engine().time().setTargetFrameRate(60);
    if (CanvasManager* cm = CanvasManager::instance()) cm->showBestScorePanel();
}

void GameManager::update() {
    // A lesson can end, or a return run's flag clear, while the player stays in the menu.
    presentRecordUnlessALessonLeads();
    Input& in = engine().input();
    if (in.keyDown(kShieldKey) && dog) dog->createShield();
    // Escape, the phone's back button; the gamepad's B.
    if (in.actionDown(Input::Action::Back)) {
        // The menu of a return run's present time is only the run's prelude.
        if (state == State::MainMenu && !returnRunWaiting()) openQuitWindow();
        CanvasManager* cm = CanvasManager::instance();
        // In the store the back key first closes the tool panel it has open over it.
        if (state == State::UpgradeStore && cm && cm->toolBuyPanel &&
            cm->toolBuyPanel->gameObject().activeInHierarchy()) {
            cm->toolBuyPanel->close();
            return;
        }
        const bool backShown = cm && cm->backButton && cm->backButton->activeInHierarchy();
        // The store and the pet shop answer the key even while the back button is hidden.
        // Elsewhere the key follows the button, so it does nothing while the button is out of
        // sight. In the menu itself gotoMainMenu() returns at once.
        if (backShown || state == State::UpgradeStore || state == State::PetShop) gotoMainMenu();
    }
}

void GameManager::openQuitWindow() {
    InfoWindowStruct info;
    info.title = "QUIT";
    info.text = "Are you sure you want to quit?";
    info.sprite = icon(2);
    info.type = InfoWindowStruct::Type::TwoButtons;
    info.greenButtonCaption = "YES";
    info.redButtonCaption = "NO";
    info.fontSize = 56;
    info.rewardedType = InfoWindowStruct::RewardedType::None;
    InfoWindow* window = newInfoWindow();
    if (!window) return;
    // The window is created before the callbacks are filled in because they capture it, and show()
    // comes last, when the description is complete. The handle is weak because the window may be
    // gone by the time a callback runs.
    Weak<InfoWindow> w(window);
    info.greenCallback = [] { lh::engine().app().quit(); };
    info.redCallback = [w] {
        if (w) w->closeWindow();
    };
    window->show(info);
}

// --- runs --------------------------------------------------------------------------------

void GameManager::resetWorld() {
    if (CatsManager::instance) CatsManager::instance->resetCats();
    if (RoadGenerator* road = RoadGenerator::instance()) road->resetLevel();
    if (WallGenerator* walls = WallGenerator::instance()) walls->resetLevel();
}

void GameManager::startGame() {
    if (state == State::Play) return;
    // A record not yet presented holds back an ordinary run. A return run goes ahead all the same
    // and leaves the flag up, to be dealt with on a later stay in the menu.
    if (needShowBestScoreAnim && !isReturnRun) return;

    // gotoMainMenu() looks for exactly 1 here, so that the review is offered on the way back from
    // the first run only.
    runNum += 1;
    setShown(objectSwipeDetector, false);
    enter(State::Play);

    if (AudioManager* audio = AudioManager::instance()) {
        audio->gameBackground();
        audio->stopMenuFade();
    }
    resetWorld();
    // A new run still has its second chance: showScorePanel() offers to continue while this is
    // false, and continueRun() sets it to true.
    isContinueRun = false;

    if (Transform* body = dogBody()) body->setRotation(yawDeg(runAngle(dogName())));
    dogTrigger("run", false);
    cameraTrigger("run");
    if (dog) {
        dog->resetAvailableFireCount();
        dog->resetAvailableArmorCount();
        dog->resetAvailableSlowMoCount();
    }

    // The road moves half a second before the player can steer. Both steps belong to this run:
    // a player who has left it by then (pause, then home or restart) finds the menu still.
    const int run = m_stateSerial;
    startRoutine(execAfterTime(1.0f, [this, run] {
        if (run != m_stateSerial) return;
        if (SwipeController* sc = SwipeController::instance()) sc->setEnabled(true);
    }));
    startRoutine(execAfterTime(0.5f, [this, run] {
        if (run != m_stateSerial) return;
        if (RoadGenerator* road = RoadGenerator::instance()) road->startLevel();
    }));

    if (ScoreManager::instance) ScoreManager::instance->setCurCoins(0);

    if (CanvasManager* cm = CanvasManager::instance()) {
        setShown(cm->curCoinsValue, true);
        setShown(cm->curScoreValue, true);
        setShown(cm->curCoinsIcon, true);
        setShown(cm->curScoreIcon, true);
        CustomDog* c = customDog();
        // A dog whose full slow-motion value is below 1 has no use to spend and gets no button;
        // the test also fails when there is no dog.
        setShown(cm->slowMoButton, c && c->slowMoValueFull() >= 1);
        setShown(cm->coinsValue, false);
        setShown(cm->diamondsValue, false);
        setShown(cm->coinsIcon, false);
        setShown(cm->diamondsIcon, false);
        setShown(cm->pauseButton, true);
        setShown(cm->gameSliders, true);
        setShown(cm->countdownCanvas, false);
    }
    // Taps fire only after the shooting lesson.
    if (SwipeController* sc = SwipeController::instance()) sc->clickEnabled = settings().shootTutorialIsComplete();
}

// Starts a new run by way of the menu: gotoMainMenu() puts dog and world back and asks for the
// present move, and once that move's time is over the run begins by itself. isReturnRun has to be
// set first, because gotoMainMenu() reads it to hold back the review offer and the record's
// presentation.
void GameManager::restart() {
    isReturnRun = true;
    CanvasManager* cm = CanvasManager::instance();
    if (cm) setShown(cm->playButton, false);
    // Tells overlapping restarts apart. If a second restart comes while the first one's timer is
    // running, that timer finds 1 against 2 and leaves the button and the flag to the second.
    const int ask = ++m_returnRunAsks;
    gotoMainMenu();
    m_returnPreludeSerial = m_stateSerial;
    // Taken after gotoMainMenu(); a serial read earlier would belong to the screen just left, and
    // the check below would turn the run away.
    const int prelude = m_stateSerial;
    const float p = dogPresentTime();
    // The run begins only from the menu arrival that waits for it: a player taken elsewhere
    // meanwhile is not sent into a run under another screen.
    startRoutine(execAfterTime(p, [this, prelude] {
        if (prelude == m_stateSerial) startGame();
    }));
    // This timer runs whether or not the run began, so a restart abandoned for another screen
    // still gets the play button back and clears its flag. With a present time of 1.5 s it fires
    // at 2.5 s, one second after the start.
    startRoutine(execAfterTime(p + 1.0f, [this, ask] {
        // A later restart has hidden the play button for its own return run.
        if (ask != m_returnRunAsks) return;
        if (CanvasManager* c = CanvasManager::instance()) setShown(c->playButton, true);
        isReturnRun = false;
    }));
}

// Calls neither enter() nor resetWorld(): the run goes on in the same state, with its road, coins
// and score kept. Only what the crash and the score panel changed is put back.
void GameManager::continueRun() {
    if (AudioManager* audio = AudioManager::instance()) audio->gameBackground();
    if (Transform* body = dogBody()) body->translate(Vec3(0, 0, 4));
    isContinueRun = true;
    dogTrigger("run", false);
    cameraTrigger("run");
    if (RoadGenerator* road = RoadGenerator::instance()) road->speed = kRunStartSpeed;
    if (SwipeController* sc = SwipeController::instance()) sc->setEnabled(true);
    if (CanvasManager* cm = CanvasManager::instance()) {
        setShown(cm->homeButton, false);
        setShown(cm->returnButton, false);
        setShown(cm->curCoinsValue, true);
        setShown(cm->curScoreValue, true);
        setShown(cm->curCoinsIcon, true);
        setShown(cm->curScoreIcon, true);
        setShown(cm->backButton, false);
        setShown(cm->pauseButton, true);
    }
    // The continued run starts shielded.
    if (dog) dog->createShield();
}

void GameManager::pause() {
    // The state stays Play during a pause: time is stopped and a panel is laid over the run.
    if (TimeManager* tm = TimeManager::instance()) tm->pause();
    CanvasManager* cm = CanvasManager::instance();
    if (!cm) return;
    cm->showPausePanel();
    setShown(cm->pauseButton, false);
}

void GameManager::doSlowMo() {
    if (!dog) return;
    // Each call spends one use. From 1 the count reaches 0 and the button goes; from 0 it would
    // become -1, which the branch below sets back to 0.
    dog->availableSlowMoCount -= 1;
    if (TimeManager* tm = TimeManager::instance()) tm->doSlowMotion();
    if (dog->availableSlowMoCount <= 0) {
        if (CanvasManager* cm = CanvasManager::instance()) setShown(cm->slowMoButton, false);
        dog->availableSlowMoCount = 0;
    }
}

void GameManager::setSlowMoButtonEnable(bool enable) {
    CanvasManager* cm = CanvasManager::instance();
    if (cm && cm->slowMoButton) cm->slowMoButton->setInteractable(enable);
}

// --- screens -----------------------------------------------------------------------------

void GameManager::gotoMainMenu() {
    // Everything below is done once per arrival; a call made while already in the menu changes
    // nothing.
    if (state == State::MainMenu) return;
    AudioManager* audio = AudioManager::instance();
    if (audio) {
        // There is no click at start-up, when the state is still Undefined. The menu music is
        // asked for at start-up and after a run; coming from another screen, it is left as it is.
        if (state != State::Undefined) audio->click();
        if (state == State::Undefined || state == State::Play) audio->menu();
    }
    // Must be read before enter() replaces the state, since the placing of the body further down
    // depends on it.
    const bool fromRun = state == State::Play;
    enter(State::MainMenu);

    PlayerSettings& ps = settings();
    // The review is asked for once, after the first run of the session, and not on the way into a
    // return run. Storing 1 stops this test from passing again and meets the first condition of
    // showRatePleaseWindow(), which wants a count of 1 or 2.
    if (runNum == 1 && ps.reviewCount() < 1 && ps.buyTutorialIsComplete() && !isReturnRun && ps.runCount() >= 2) {
        ps.setReviewCount(1);
        if (ReviewManager* review = ReviewManager::instance()) review->reviewInApp();
    }

    // Counts one app start, on a menu arrival within the first 30 seconds. Despite its name,
    // isFirstTime is true once that start has been counted, which keeps later arrivals in those
    // seconds from adding to it.
    if (engine().time().realtimeSinceStartup() < 30.0f && !isFirstTime) {
        isFirstTime = true;
        ps.setStartAppCount(addSaturated(ps.startAppCount(), 1));
        showRatePleaseWindow();
    }

    setShown(objectSwipeDetector, true);
    if (audio && audio->gameBackgroundMusic) audio->gameBackgroundMusic->stop();
    resetWorld();
    // The speed is cleared after the reset, so the road stands still while the menu shows.
    if (RoadGenerator* road = RoadGenerator::instance()) road->speed = 0;

    CanvasManager* cm = CanvasManager::instance();
    if (cm) {
        setShown(cm->homeButton, false);
        setShown(cm->returnButton, false);
    }
    if (SwipeController* sc = SwipeController::instance()) sc->setEnabled(false);
    if (cyberBox) cyberBox->showOpenBoxNowUi(false);
    // A crash trigger still pending would compete with the present move asked for further down.
    if (Animator* a = dogAnimator()) a->resetTrigger("run_boom");

    // The pet shop can be left on a dog that was only looked at. If dog 2 was on show but dog 0 is
    // the saved one, dog 0 is built again here, since the menu and the runs use the saved dog.
    if (currentDogIndexInPetShop != static_cast<int>(ps.currentDog()))
        createDogInPetShop(static_cast<int>(ps.currentDog()), "present_pose");

    // Only the first waiting window opens here. Closing it leads to backButtonAfterInfoWindows(),
    // which opens the next, until the queue is empty.
    if (std::vector<InfoWindowStruct>* queue = achievementQueue(); queue && !queue->empty()) showAchievements();

    if (dog) dog->trackPos = DogController::TrackPos::Center;
    // A run that ended in its middle lane leaves the body on its menu place, but in its crash
    // pose: it stands up again all the same.
    if (Transform* body = dogBody(); body && (fromRun || !sameVec(body->position(), kMenuDogPlace))) {
        // The dog's own position is cleared first, so that the body's menu place, set after it, is
        // the one that stands.
        if (dog) dog->setPosition(Vec3(0));
        body->setPosition(kMenuDogPlace);
        body->setRotation(yawDeg(0));
        const std::string name = dogName();
        // The models do not share one forward direction: these three need half a turn where the
        // bulldog stays at 0.
        if (name == "Dachshund" || name == "Corgi" || name == "Huski") body->setRotation(yawDeg(180));
        dogTrigger("present", true);
    }

    cameraTrigger("present");
    if (cam) {
        // The wanted position and the moved object are both set to the origin, so the two agree
        // and no offset from the run is left between them.
        cam->desiredPosition = Vec3(0);
        if (cam->movableObject) cam->movableObject->transform().setPosition(Vec3(0));
    }
    // Turning the dog by hand belongs to the upgrade store, which sets this pointer again on
    // entry.
    if (rotor) rotor->dog = nullptr;
    if (RoadGenerator* road = RoadGenerator::instance(); road && road->mainRoad)
        road->mainRoad->transform().setPosition(Vec3(0));
    if (cm && cm->startMenuCanvasObject) cm->startMenuCanvasObject->transform().setPosition(kStartMenuBoardPlace);

    // The run's figures are lost from here on; showScorePanel() has to have read them before the
    // player comes to the menu.
    if (ScoreManager* sm = ScoreManager::instance) {
        sm->setCurCoins(0);
        sm->setCurScore(0);
    }

    if (cm) {
        setShown(cm->settingsCanvasObject, false);
        setShown(cm->scoreCanvasObject, false);
        setShown(cm->curCoinsValue, false);
        setShown(cm->curScoreValue, false);
        setShown(cm->curCoinsIcon, false);
        setShown(cm->curScoreIcon, false);
        setShown(cm->slowMoButton, false);
        setShown(cm->coinsValue, true);
        setShown(cm->diamondsValue, true);
        setShown(cm->coinsIcon, true);
        setShown(cm->diamondsIcon, true);
        setShown(cm->backButton, false);
        setShown(cm->homeButton, false);
        setShown(cm->returnButton, false);
        setShown(cm->pauseButton, false);
        setShown(cm->gameSliders, false);
    }

    if (CustomDog* c = customDog()) c->setBoughtDevices(false);

    // The cyber box: ready an hour after the last opening, once its lesson is behind the player.
    const DateTime last = DateTime::fromBinary(ps.lastCyberBoxTime());
    // Compared below with cyberBoxOpenSeconds * 1000, which is 3,600,000. An opening 61 minutes
    // ago gives 3,660,000 and the box is set out; one 59 minutes ago gives 3,540,000 and the
    // countdown shows instead.
    const double elapsedMs = (engine().clock().now() - last).totalMilliseconds();
    const bool movementDone = ps.tutorialMovementIsComplete();
    const bool boxLessonDone = ps.cyberBoxTutorialIsComplete();
    // The order of the branches matters: an opening that was cut short is resumed before the
    // lesson or the timer is looked at, so its remaining cards are not replaced by a fresh box.
    if (cyberBox && cyberBox->resumeOpening()) {
        // The game was left in the middle of an opening: its remaining cards wait in the box.
        if (cm) setShown(cm->countdownCanvas, false);
    } else if (movementDone && !boxLessonDone) {
        if (cm) setShown(cm->countdownCanvas, false);
        if (cyberBox) cyberBox->resetCyberBox();
        if (TutorialManager* t = TutorialManager::instance()) t->cyberBoxTutorialStart();
    } else if (elapsedMs > cyberBoxOpenSeconds * 1000.0 && boxLessonDone) {
        if (cm) setShown(cm->countdownCanvas, false);
        if (cyberBox) cyberBox->resetCyberBox();
    } else {
        if (cyberBox) cyberBox->gameObject().setActive(false);
        // A player still in the movement lesson ends up here as well and sees neither box nor
        // countdown, because the box lesson is not done.
        if (cm) setShown(cm->countdownCanvas, boxLessonDone);
    }

    if (boxLessonDone && !ps.buyTutorialIsComplete())
        if (TutorialManager* t = TutorialManager::instance()) t->buyTutorialStart();

    // Comes last because the lessons started above must already be under way when aLessonLeads()
    // asks about them.
    presentRecordUnlessALessonLeads();
}

bool GameManager::aLessonLeads() const {
    const TutorialManager* t = TutorialManager::instance();
    return t && (!t->openHint().empty() || t->isBuyTutorial);
}

void GameManager::presentRecordUnlessALessonLeads() {
    // The presentation has run (or the record has been presented) once the flag is down.
    if (!needShowBestScoreAnim) m_recordPresentationDue = false;
    // A new best waits for its presentation only while a lesson leads the player through the
    // menu (its hint open, or the buy lesson under way; the lesson locks the play button and
    // points elsewhere). Anywhere else a play button that does nothing would have nothing on
    // screen to explain it, so the presentation runs now.
    if (state != State::MainMenu || !needShowBestScoreAnim || m_recordPresentationDue || isReturnRun ||
        aLessonLeads())
        return;
    // update() calls this function every frame, so the mark keeps a second timer from starting
    // while one is pending. It stays up during the drop as well, until the record flag has been
    // lowered.
    m_recordPresentationDue = true;
    const int menu = m_stateSerial;
    // The wait gives the dog's present move time to finish before the number falls.
    startRoutine(execAfterTime(dogPresentTime(), [this, menu] {
        // Left for another screen meanwhile: the next arrival presents it.
        if (menu != m_stateSerial) {
            m_recordPresentationDue = false;
            return;
        }
        if (CanvasManager* c = CanvasManager::instance()) c->animNewRecord();
    }));
}

namespace {
// Lets the upgrade store and the pet shop open during the buy lesson, before it is saved as
// complete; without this the lesson could not lead the player there.
bool buyTutorialBegun() {
    TutorialManager* t = TutorialManager::instance();
    return t && t->isBuyTutorial;
}
}  // namespace

void GameManager::gotoUpgradeStore() {
    // A run cannot jump straight to the store: it has to pass through the menu, which resets the
    // world and puts the interface of the run away.
    if (state == State::UpgradeStore || state == State::Play) return;
    PlayerSettings& ps = settings();
    if (!ps.buyTutorialIsComplete() && !buyTutorialBegun()) return;

    enter(State::UpgradeStore);
    setShown(objectSwipeDetector, false);
    CanvasManager* cm = CanvasManager::instance();
    if (cm) {
        // Ten cards fill a bar.
        if (cm->pliersProgressBar) cm->pliersProgressBar->setValue(ps.pliers() / 10.0f);
        if (cm->screwProgressBar) cm->screwProgressBar->setValue(ps.screwdriver() / 10.0f);
        if (cm->wrenchProgressBar) cm->wrenchProgressBar->setValue(ps.wrench() / 10.0f);
    }
    if (AudioManager* audio = AudioManager::instance()) audio->click();
    if (ps.cyberBoxTutorialIsComplete() && !ps.buyTutorialIsComplete())
        if (TutorialManager* t = TutorialManager::instance()) t->buyTutorialFinish();

    const std::string name = dogName();
    if (Transform* body = dogBody()) {
        // The store has its own spot for the body. gotoMainMenu() later finds the body away from
        // its menu place and brings it back, even though no run took place.
        body->setPosition(kStoreDogPlace);
        body->setRotation(yawDeg(-70));
        if (name == "Dachshund") body->setRotation(yawDeg(140));
        else if (name == "Corgi" || name == "Huski") body->setRotation(yawDeg(110));
    }
    if (name == "Corgi" || name == "Huski") {
        dogTrigger("upgrade_store", true);
    } else {
        // The bulldog and the dachshund sit down first.
        startRoutine(execAfterTime(0.4f, [this] { dogTrigger("upgrade_store", false); }));
    }
    cameraTrigger("upgrade_store");
    if (rotor) {
        Transform* body = dogBody();
        rotor->dog = body ? &body->gameObject() : nullptr;
    }
    if (upgradeStoreController) upgradeStoreController->reset();
    if (cm) setShown(cm->countdownCanvas, false);
}

void GameManager::gotoPetShop() {
    if (state == State::PetShop || state == State::Play) return;
    PlayerSettings& ps = settings();
    if (!ps.buyTutorialIsComplete() && !buyTutorialBegun()) return;

    setShown(objectSwipeDetector, false);
    enter(State::PetShop);
    cameraTrigger("pet_shop");
    CanvasManager* cm = CanvasManager::instance();
    if (cm) setShown(cm->countdownCanvas, false);
    // The dog is built again even if the right one already exists, because creating it is what
    // puts it at its pet shop place and angle.
    createDogInPetShop(static_cast<int>(ps.currentDog()), "present_pose");
    // Follows the creation of the dog, which sets currentDogIndexInPetShop, so the button is
    // updated for the dog now on show.
    if (cm && cm->petShopController) cm->petShopController->updateBuyButton();
}

void GameManager::gotoSettings() {
    // Settings cannot be opened from a run, and a second call while they are open does nothing.
    if (state == State::Play || state == State::Settings) return;
    enter(State::Settings);
    setShown(objectSwipeDetector, false);
    if (AudioManager* audio = AudioManager::instance()) audio->click();
    cameraTrigger("settings");
    if (CanvasManager* cm = CanvasManager::instance()) {
        setShown(cm->backButton, true);
        setShown(cm->countdownCanvas, false);
        setShown(cm->settingsCanvasObject, true);
    }
    if (CanvasManager* cm = CanvasManager::instance())
        if (cm->settingsCanvasController) cm->settingsCanvasController->refreshSwitches();
}

void GameManager::gotoCyberBox() {
    if (state == State::CyberBox) return;
    enter(State::CyberBox);
    setShown(objectSwipeDetector, false);
    cameraTrigger("cyberbox");
    if (cyberBox) {
        // Read before cyberBoxTutorialFinish() is called below, so the visit that ends the lesson
        // still counts as part of it.
        cyberBox->isTutorial = !settings().cyberBoxTutorialIsComplete();
        if (cyberBox->isTutorial) cyberBox->setOpenIsAvailable();
    }
    if (TutorialManager* t = TutorialManager::instance()) t->cyberBoxTutorialFinish();
    startRoutine(execAfterTime(0.7f, [this] {
        // A player who has left the box screen meanwhile gets no offer in the menu.
        if (state == State::CyberBox && cyberBox) cyberBox->openBox();
    }));
    if (CanvasManager* cm = CanvasManager::instance()) setShown(cm->countdownCanvas, false);
}

// Decides what the player sees once an info window is closed: the next waiting achievement if
// there is one, otherwise the buttons that lead on from the current screen. Outside a run that is
// the back button, hidden in the menu itself.
void GameManager::backButtonAfterInfoWindows() {
    if (std::vector<InfoWindowStruct>* queue = achievementQueue(); queue && !queue->empty()) {
        showAchievements();
        return;
    }
    CanvasManager* cm = CanvasManager::instance();
    if (!cm) return;
    if (state != State::Play) {
        setShown(cm->backButton, state != State::MainMenu);
        return;
    }
    // With the state still Play, what leads on is going home or running again, so these two
    // buttons take the back button's place.
    setShown(cm->homeButton, true);
    setShown(cm->returnButton, true);
    PlayerSettings& ps = settings();
    RectTransform* home = cm->homeButton ? cm->homeButton->getComponent<RectTransform>() : nullptr;
    RectTransform* ret = cm->returnButton ? cm->returnButton->getComponent<RectTransform>() : nullptr;
    // Home stands alone only between two lessons: movement is done and the cyber box is not.
    // Before and after that stretch both buttons show.
    if (!ps.tutorialMovementIsComplete() || ps.cyberBoxTutorialIsComplete()) {
        // Home mirrors the return button: with return at x = 150, home goes to x = -150, and its
        // own height is kept.
        if (home && ret) home->setAnchoredPosition(Vec2(-ret->anchoredPosition().x, home->anchoredPosition().y));
    } else {
        // Home is the only way on: the cyber box lesson starts there.
        setShown(cm->returnButton, false);
        if (home) home->setAnchoredPosition(Vec2(0, home->anchoredPosition().y));
    }
}

void GameManager::nextDog() {
    int index = currentDogIndexInPetShop + 1;
    // The dogs form a ring: the last index, kDogCount - 1, is followed by 0, and prevDog() goes
    // the other way round.
    if (index >= PlayerSettings::kDogCount) index = 0;
    // A dog the player does not own is shown but not saved as the current one, so leaving the shop
    // brings the last owned choice back.
    if (settings().hasDog(static_cast<Dog>(index))) settings().setCurrentDog(static_cast<Dog>(index));
    createDogInPetShop(index, "present_pose");
    if (CanvasManager* cm = CanvasManager::instance(); cm && cm->petShopController) cm->petShopController->updateBuyButton();
}

void GameManager::prevDog() {
    int index = currentDogIndexInPetShop - 1;
    // Stepping back from 0 gives -1, which becomes the last dog.
    if (index < 0) index = PlayerSettings::kDogCount - 1;
    if (settings().hasDog(static_cast<Dog>(index))) settings().setCurrentDog(static_cast<Dog>(index));
    createDogInPetShop(index, "present_pose");
    if (CanvasManager* cm = CanvasManager::instance(); cm && cm->petShopController) cm->petShopController->updateBuyButton();
}

// The one place where the dog is replaced. The old one is hidden and destroyed, a copy of the
// template is placed in the pet shop, and its animation, controller and name label are set.
// Callers that want the dog elsewhere move its body afterwards.
void GameManager::createDogInPetShop(int index, std::string_view anim) {
    // Keeps the index asked for even when the bulldog is shown in its place. gotoMainMenu()
    // compares it with the saved dog, and storing the bulldog's index would make it build the dog
    // again on each arrival.
    currentDogIndexInPetShop = index;
    if (GameObject* old = petShopDog.get()) {
        // Out of sight at once; the object itself goes at the end of the frame.
        old->setActive(false);
        scene().destroy(old);
    }
    // Both references are dropped before the template is checked, so leaving early does not keep a
    // pointer to the dog being destroyed.
    petShopDog.reset();
    dog = nullptr;
    // A saved dog with no template (a damaged save) shows the bulldog rather than no dog at all,
    // which would leave the game without a dog to run.
    const bool known = index >= 0 && index < static_cast<int>(dogPrefabs.size()) && dogPrefabs[index];
    const int shown = known ? index : 0;
    if (dogPrefabs.empty() || !dogPrefabs[shown]) return;
    GameObject* copy = scene().instantiate(*dogPrefabs[shown], petShopPlace(shown), yawDeg(petShopAngle(shown)));
    // Has to be set before the next line: dogTrigger() and customDog() find the dog through
    // petShopDog.
    petShopDog = copy;
    dogTrigger(anim, true);
    dog = copy->getComponentInChildren<DogController>(true);
    CanvasManager* cm = CanvasManager::instance();
    if (cm && cm->dogNamePanelText) {
        CustomDog* c = customDog();
        cm->dogNamePanelText->setText(c ? c->nickname : std::string());
    }
}

// --- end of run --------------------------------------------------------------------------

void GameManager::showScorePanelAfterTime(float time) {
    // The flag is read when the timer fires, not when it is started, so the panel matches the run
    // as it stands at that moment.
    startRoutine(execAfterTime(time, [this] {
        if (GameManager* gm = GameManager::instance()) gm->showScorePanel(gm->isContinueRun);
        else showScorePanel(isContinueRun);
    }));
}

// The parameter hides the member of the same name, so the body works with the value passed in.
void GameManager::showScorePanel(bool isContinueRun) {
    PlayerSettings& ps = settings();
    // Runs are counted here, at their end. gotoMainMenu() wants at least 2 of them before it asks
    // for a review.
    ps.setRunCount(addSaturated(ps.runCount(), 1));
    ScoreManager* sm = ScoreManager::instance;
    const int score = sm ? sm->curScore : 0;
    const int coins = sm ? sm->curCoins : 0;
    CustomDog* c = customDog();
    if (AnalyticsManager* an = AnalyticsManager::instance()) {
        // Without a dog both device slots are reported as -1.
        an->gameOver(dogName(), coins, score, c ? c->currentDeviceIndex(PlayerSettings::Device::Helmet) : -1,
                     c ? c->currentDeviceIndex(PlayerSettings::Device::RoboLegs) : -1, ps.coins(),
                     ps.diamonds());
    }

    CanvasManager* cm = CanvasManager::instance();
    if (cm) {
        ScoreCanvasController* panel = cm->scoreCanvas;
        if (panel) {
            panel->setScore(score);
            panel->setCoins(coins);
        }
        setShown(cm->scoreCanvasObject, true);
        setShown(cm->pauseButton, false);
        if (panel) {
            // A continued run has had its second chance: its crash offers to double instead.
            panel->isContinueRun = isContinueRun;
            setShown(panel->rewardedButton, isContinueRun);
            setShown(panel->rewardedButtonToContinue, !isContinueRun);
        }
        // In front of the dog's lane, as the crash camera sees it, and within the screen.
        if (panel)
            if (Transform* body = dogBody()) panel->placeInFrontOf(body->position());
    }

    // Equalling the best is not a record. The old best is tested before setBestScore() replaces
    // it: going from 180 to 250 is saved but not reported, going from 210 to 250 is both saved and
    // reported.
    if (sm && score > sm->bestScore()) {
        // A new player's first records are presented but not reported.
        if (sm->bestScore() > 200)
            if (AnalyticsManager* an = AnalyticsManager::instance()) an->newRecord(score);
        sm->setBestScore(score, true);
    }

    if (cm) {
        // The coins of the run stay visible beside the totals, while the score counter goes, since
        // the panel now carries the score.
        setShown(cm->curCoinsValue, true);
        setShown(cm->curCoinsIcon, true);
        setShown(cm->curScoreValue, false);
        setShown(cm->curScoreIcon, false);
        setShown(cm->slowMoButton, false);
        setShown(cm->coinsValue, true);
        setShown(cm->diamondsValue, true);
        setShown(cm->coinsIcon, true);
        setShown(cm->diamondsIcon, true);
    }
}

void GameManager::showRatePleaseWindow() {
    PlayerSettings& ps = settings();
    const int count = ps.reviewCount();
    // The review count doubles as a stage. At 1 the red button says LATER and moves it to 2; at 2
    // it says DON'T SHOW AGAIN and moves it to 3, which fails this test from then on. The window
    // also waits for the buy lesson and five counted starts.
    if (count < 1 || count > 2 || !ps.buyTutorialIsComplete() || ps.startAppCount() < 5) return;
    startRoutine(execAfterTime(0.1f, [] {
        PlayerSettings& s = settings();
        InfoWindowStruct info;
        info.title = "PLEASE RATE US";
        info.text =
            "Hey bro, i'm developing this game alone.And you're the only one who can make this game better. "
            "Please tell me what you think.";
        info.sprite = icon(3);
        info.type = InfoWindowStruct::Type::TwoButtons;
        info.fontSize = 36;
        info.rewardedType = InfoWindowStruct::RewardedType::None;
        info.greenButtonCaption = "RATE";
        info.redButtonCaption = s.reviewCount() < 2 ? "LATER" : "DON'T SHOW\nAGAIN";
        InfoWindow* window = newInfoWindow();
        if (!window) return;
        Weak<InfoWindow> w(window);
        info.greenCallback = [w] {
            if (ReviewManager* review = ReviewManager::instance()) review->requestAsync();
            if (w) w->closeWindow();
            settings().setReviewCount(2);
        };
        info.redCallback = [w] {
            if (w) w->closeWindow();
            settings().setReviewCount(addSaturated(settings().reviewCount(), 1));
        };
        window->show(info);
    }));
}

void GameManager::showAchievements() {
    std::vector<InfoWindowStruct>* queue = achievementQueue();
    if (!queue || queue->empty()) return;
    // Copied rather than referenced, because erase() below destroys the element at the front.
    InfoWindowStruct record = queue->front();
    queue->erase(queue->begin());

    InfoWindow* window = newInfoWindow();
    if (!window) return;
    Weak<InfoWindow> w(window);
    // The record's own callbacks are kept as copies, since the wrappers below take their places in
    // the record and still have to run them.
    const Callback red = record.redCallback;
    const Callback green = record.greenCallback;
    record.redCallback = [w, red] {
        if (w) w->closeWindow();
        if (red) red();
        // Carries the chain on: the next achievement opens, or the buttons of the current screen
        // return.
        if (GameManager* gm = GameManager::instance()) gm->backButtonAfterInfoWindows();
    };
    record.greenCallback = [w, green] {
        if (AdsManager* ads = AdsManager::instance()) {
            // Closing the window and giving the reward are left to this callback, which must be in
            // place before showRewarded() starts the advertisement.
            ads->rewardCallback = [w, green] {
                if (w) w->closeWindow();
                if (green) green();
            };
            ads->showRewarded();
        }
        if (GameManager* gm = GameManager::instance()) gm->backButtonAfterInfoWindows();
        if (AnalyticsManager* an = AnalyticsManager::instance()) an->showAdsToAchievements();
    };
    window->show(record);
}

}  // namespace lh
