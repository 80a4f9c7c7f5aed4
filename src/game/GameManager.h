// The spine of the game: owns the game state (which screen, or a run), the current dog and the
// scene parts the flow drives, and carries out every transition: start-up into the main menu,
// runs, pause, slow motion, continue, the return run, the screens, the end-of-run panel, the
// rate prompt and the achievement windows. Uses start() (first frame) and update() (keys).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Function.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Routine.h"
#include "platform/Singleton.h"

namespace lh {

class Animator;
class CameraController;
class CustomDog;
class CyberBoxController;
class DogController;
class GameObject;
class InfoWindow;
class Material;
class ObjectTemplate;
class RotateObjectByMouse;
class Transform;
class UpgradeStoreController;
struct InfoWindowStruct;

using MaterialCallback = Function<void(Material*)>;

class GameManager : public Singleton<GameManager> {
public:
    enum class State : std::int32_t { Play = 0, MainMenu = 1, UpgradeStore = 2, PetShop = 3, CyberBox = 4, Settings = 5, Undefined = 6 };

    // Scene-set references. `dog` is replaced each time a dog copy is made in the pet-shop spot.
    DogController* dog = nullptr;
    CameraController* cam = nullptr;
    RotateObjectByMouse* rotor = nullptr;
    UpgradeStoreController* upgradeStoreController = nullptr;
    CyberBoxController* cyberBox = nullptr;
    State state = State::Undefined;
    int cyberBoxOpenSeconds = 1;  // seconds between two cyber box openings; an hour from start-up on
    bool isReturnRun = false;    // from restart() until 1 s after the run it starts has begun
    bool isContinueRun = false;  // the current run has been continued after a crash
    std::vector<const ObjectTemplate*> dogPrefabs;  // by PlayerSettings::Dog value
    Weak<GameObject> petShopDog;
    int currentDogIndexInPetShop = 0;
    bool needShowBestScoreAnim = false;  // a new best waits for its presentation in the main menu
    GameObject* objectSwipeDetector = nullptr;  // the stroking gesture; active only in the main menu
    bool isFirstTime = false;  // the start-of-app arrival has happened
    int runNum = 0;            // runs started since the app started

    // The camera's animation controller, set in the scene: it receives the screen triggers.
    Animator* cameraAnimator = nullptr;

    // Runs.
    void startGame();
    void restart();
    void pause();
    void continueRun();
    void doSlowMo();
    void setSlowMoButtonEnable(bool enable);

    // Screens.
    void gotoMainMenu();
    void gotoUpgradeStore();
    void gotoPetShop();
    void gotoSettings();
    void gotoCyberBox();
    void backButtonAfterInfoWindows();
    void nextDog();
    void prevDog();
    void createDogInPetShop(int index, std::string_view anim);

    // End of run.
    void showScorePanelAfterTime(float time);
    void showScorePanel(bool isContinueRun);
    void showRatePleaseWindow();
    void showAchievements();

    // The game-wide delayed callback: waits `time` seconds of scaled game time (frozen while
    // paused), then runs the callback once. Start it on the component whose life it shares.
    static Routine execAfterTime(float time, Callback callback);
    static Routine execAfterTimeMaterial(float time, MaterialCallback callback, Material* m);

    // A fresh copy of the info window template under the canvas, ready for show(); null when
    // the scene has no canvas or template.
    static InfoWindow* newInfoWindow();

    // The current dog's parts, read from the dog copy until the dog controller carries them.
    CustomDog* customDog() const;
    Animator* dogAnimator() const;
    Transform* dogBody() const;  // the dog controller's movableTransform
    std::string dogName() const;  // CustomDog nameId, "" without a dog
    float dogPresentTime() const;

    static const char* stateName(State s);

    // A return run (restart) waits out the dog's present time in the main menu: the menu is
    // on screen but is not the player's to use, and the run is about to begin.
    bool returnRunWaiting() const { return isReturnRun && m_stateSerial == m_returnPreludeSerial; }

protected:
    void start() override;
    void update() override;

private:
    // Every change of state (a run begun, a screen entered) counts one up, so that a delayed
    // step can tell whether the run or the screen that asked for it is still the one shown.
    void enter(State s) {
        state = s;
        ++m_stateSerial;
    }
    int m_stateSerial = 0;
    int m_returnPreludeSerial = -1;  // the menu arrival of the latest restart
    int m_returnRunAsks = 0;         // restarts so far: only the latest one ends its return run
    bool m_recordPresentationDue = false;  // the new best's presentation is on its way

    bool aLessonLeads() const;
    void presentRecordUnlessALessonLeads();

    void dogTrigger(std::string_view trigger, bool huskiSuffix);
    void cameraTrigger(std::string_view trigger);
    void openQuitWindow();
    void resetWorld();
};

}  // namespace lh
