// The five first-play lessons: movement (three swipes in the first run), the crossroad (a duck),
// the cyber box, buying a device and shooting. It opens the hint windows, slows the run down
// and lets only the taught input through during an in-run lesson, locks the menu controls but
// the one to press during a menu lesson, and keeps the queue of achievement windows that the
// game manager shows, with the coin shower of their rewards. Lifecycle: awake() registers the
// instance, start() loads the lesson flags and the achievements still to be paid, update()
// watches the score for the next movement step and tidies up after a lesson cut short.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dog/Multicast.h"
#include "dog/SwipeController.h"
#include "game/InfoWindow.h"
#include "platform/Handle.h"
#include "platform/Routine.h"
#include "platform/Singleton.h"

namespace lh {

class GameObject;
class ObjectTemplate;
class TutorialWindow;

class TutorialManager : public Singleton<TutorialManager> {
public:
    // The achievement windows the game hands out. Their names are what the save keeps of the
    // windows not yet paid ("Achivments.Queue"), so they never change.
    enum class Achievement { Movement, Crossroad, FirstHit, Fashionista };
    static const char* achievementName(Achievement a);

    const ObjectTemplate* tutorialWindowPrefab = nullptr;
    Weak<GameObject> tutorialObject;          // the open hint window; at most one is open
    int movementPart = 0;                     // in-run lesson steps started (movement and crossroad)
    bool isCrossroadMovement = false;         // the crossroad lesson is open
    bool isBuyTutorial = false;               // the buy lesson is running (the stores are open to it)
    bool tutorialMovementIsComplete = false;  // read by the road; set when the third step ends
    bool crossroadMovementIsComplete = false;
    std::vector<InfoWindowStruct> achievements;  // waiting to be shown, oldest first

    // In-run lessons.
    void tutorialMovementStart(bool left, bool right, bool up, bool down);
    void tutorialMovementFinish(const Swipe::Flags& swipe);
    void tutorialCrossroadStart();
    void tutorialShootStart();
    void tutorialShootFinish();
    // Menu lessons.
    void cyberBoxTutorialStart();
    void cyberBoxTutorialFinish();
    void buyTutorialStart();
    void buyTutorialFinish();
    void nextDeviceClickFinish();
    void buyDeviceTutorialFinish();

    void closeCurrentTutorial();
    // The coin shower of a claimed reward: 20 to 31 coins fly from the claim anchor to the wallet.
    void claimCoins();

    // Queues an achievement window and keeps it in the save until one of its buttons has paid
    // it, so that a game closed before that shows it again; one already waiting is not queued
    // twice, and a window is paid at most once.
    void queueAchievement(Achievement a);
    // The window of an achievement as the queue shows it.
    InfoWindowStruct achievementWindow(Achievement a);
    // The achievements queued and not yet paid, oldest first.
    const std::vector<Achievement>& unpaidAchievements() const { return m_unpaid; }

    TutorialWindow* window() const;
    // The trigger of the open hint window, "" when none is open.
    std::string openHint() const;
    bool movementStepOpen() const { return m_moveListener != 0; }
    bool shootLessonOpen() const { return m_shootLesson; }

protected:
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    // The steps of the buy lesson in the upgrade store.
    enum class BuyStep { None, Entered, NextDevice, Buy };

    TutorialWindow* openHintWindow();
    bool runIsLive() const;
    void endMovementStep();
    void cutShortRunLesson();
    void setStoreVolumes(bool prev, bool next, bool back, bool head, bool leg);
    void lockMenu(bool locked);
    void payAchievement(Achievement a, int coins);
    void saveUnpaid();
    Routine nextDeviceHintAfter(float seconds);
    Routine flyCoin(float delay);

    Multicast<const Swipe::Flags&>::Id m_moveListener = 0;
    bool m_shootLesson = false;
    BuyStep m_buyStep = BuyStep::None;
    std::vector<Achievement> m_unpaid;
};

}  // namespace lh
