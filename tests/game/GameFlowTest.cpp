// The game flow driven as a player would: start-up, runs, the return run, Escape, the screens,
// the main menu's arrival rules, the rate prompt, the pet-shop carousel, the end-of-run panel
// and the achievement windows.
#include <filesystem>
#include <glm/gtc/quaternion.hpp>

#include "GameFixture.h"
#include "devices/CustomDog.h"
#include "dog/DogController.h"
#include "dog/SwipeController.h"
#include "game/TimeManager.h"
#include "platform/Ads.h"
#include "platform/Analytics.h"
#include "platform/Animator.h"
#include "platform/App.h"
#include "platform/Template.h"
#include "progress/ScoreManager.h"
#include "run/RoadGenerator.h"
#include "services/AudioManager.h"
#include "services/ReviewManager.h"
#include "tutorial/TutorialManager.h"
#include "widgets/RotateObjectByMouse.h"

namespace lh {
namespace {

using State = GameManager::State;

// Yaw is compared through the quaternion dot product. Its absolute value is taken because q and -q
// are the same rotation, so -70 and 290 degrees both match. The product is the cosine of half the
// angle between them, so 0.9999 lets through about 1.6 degrees: 192.5 and 197.5 stay apart (half
// of 5 degrees gives 0.99905).
bool facing(const Transform& t, float yaw) { return std::abs(glm::dot(t.rotation(), yawDeg(yaw))) > 0.9999f; }
// Equal to within a thousandth of a unit, measured as a distance and not per axis.
bool near(const Vec3& a, const Vec3& b) { return glm::length(a - b) < 1e-3f; }

// Adds to the fixture what these tests share: a preset for the buy lesson, a crash without a wall,
// and the list of windows still waiting for an answer.
class GameFlow : public GameFixture {
protected:
    // Appends to presetInts, so it must follow any assignment to the list, which would wipe it,
    // and come before startGame(), which writes the presets to the settings.
    void buyTutorialDone() { presetInts.push_back({"Tutorial.BuyTutorialIsComplete", 1}); }
    // The world stops with the run's distance at `score` steps, as a crash leaves it.
    void crash(int score) {
        // The road gets its speed half a second into the run. Stopping it sooner would be undone
        // by that delayed start, so the wait comes before the zero.
        stepSeconds(0.6f);  // past the road's start
        RoadGenerator* road = RoadGenerator::instance();
        road->speed = 0;
        road->steps = static_cast<float>(score);
    }
    // windows() still lists an answered window while it closes, and answer() steps just one frame.
    // Leaving the closing ones out makes the count right straight after an answer.
    std::vector<InfoWindow*> openWindows() {
        std::vector<InfoWindow*> out;
        for (InfoWindow* w : windows())
            if (!w->closing()) out.push_back(w);
        return out;
    }
};

// Everything here is read after a single frame on an empty save, so start-up has to write its
// defaults and arrive in the menu within that frame.
TEST_F(GameFlow, StartUpWritesTheDefaultsAndArrivesInTheMainMenu) {
    startGame();
    // Counts the keys present after the first frame, so a default added to or dropped from
    // start-up changes this number.
    EXPECT_EQ(engine().settings().keys().size(), 36u);
    EXPECT_EQ(saved().startAppCount(), 1);
    EXPECT_EQ(gm().state, State::MainMenu);
    EXPECT_EQ(gm().cyberBoxOpenSeconds, 3600);
    EXPECT_EQ(engine().time().targetFrameRate(), 60);
    EXPECT_EQ(gm().dogName(), "Bulldog");
    // The dog's place in the main menu; the store and pet-shop tests expect it back at this same
    // point when they leave their screens.
    EXPECT_TRUE(near(gm().dogBody()->position(), Vec3(-1, 0, 5)));
    EXPECT_EQ(cm().dogNamePanelText->text(), gm().customDog()->nickname);
    // A new player has no best score, so no board.
    EXPECT_FALSE(shown(cm().bestScoreValue));
    EXPECT_FALSE(shown(cm().graffitiCanvasObject));
    EXPECT_TRUE(shown(cm().playButton));
    EXPECT_TRUE(shown(cm().coinsValue));
    EXPECT_FALSE(shown(cm().curScoreValue));
    EXPECT_FALSE(shown(cm().pauseButton));
    EXPECT_FALSE(shown(cm().countdownCanvas)) << "no box or countdown before the movement lesson";
}

TEST_F(GameFlow, AReturningPlayerSeesTheBestScoreBoard) {
    presetInts = {{"Settings.BestScore", 1234}};
    startGame();
    EXPECT_TRUE(shown(cm().graffitiCanvasObject));
    EXPECT_TRUE(shown(cm().bestScoreValueText));
    EXPECT_TRUE(shown(cm().bestScoreValueImage));
    ASSERT_TRUE(shown(cm().bestScoreValue));
    EXPECT_EQ(cm().bestScoreValue->text(), "1234");
}

// Uses a save directory on disk and builds its own engines instead of the fixture's, because what
// is tested is what one engine leaves for the next.
TEST(GameStartUp, ASecondStartKeepsTheSaveAndCountsOneMoreAppStart) {
    namespace fs = std::filesystem;
    std::string dir = (fs::path(testing::TempDir()) / "lh_flow_XXXXXX").string();
    // mkdtemp replaces the XXXXXX inside the string's own buffer, so from here on dir names the
    // directory it created.
    ASSERT_NE(::mkdtemp(dir.data()), nullptr);
    for (int start = 1; start <= 2; ++start) {
        // Lives for one pass of the loop, so the first engine and its store are gone before the
        // second opens the same directory.
        Engine e;
        std::string message;
        e.setSettingsStore(SettingsStore::open(dir, message));
        // Read before the scene is built: 42 here comes from the saved file, not from anything
        // start-up did.
        if (start == 2) {
            EXPECT_EQ(e.settings().getInt("Settings.Coins"), 42);
        }
        std::string error;
        ASSERT_TRUE(buildGameScene(e, "", error)) << error;
        e.tick(1.0f / 60);
        EXPECT_EQ(e.settings().getInt("Settings.StartAppCount"), start);
        // Read again after start-up: the first start gives the default 0, and the second must keep
        // 42, since defaults may not overwrite a saved value.
        EXPECT_EQ(e.settings().getInt("Settings.Coins"), start == 1 ? 0 : 42);
        // Set after the checks, for the next pass to find. There is no separate save call, so the
        // value has to reach the directory by the time this engine is gone.
        e.settings().setInt("Settings.Coins", 42);
    }
    fs::remove_all(dir);
}

TEST_F(GameFlow, PressingPlayTwiceStartsOneRun) {
    startGame();
    EXPECT_TRUE(press("playButton"));
    EXPECT_EQ(gm().state, State::Play);
    // Called directly because the first press has hidden the button, so a second press would find
    // nothing. The method itself has to refuse when a run is on, or runNum would become 2.
    gm().startGame();
    step();
    EXPECT_EQ(gm().runNum, 1);
    EXPECT_TRUE(shown(cm().curScoreValue));
    EXPECT_TRUE(shown(cm().curCoinsIcon));
    EXPECT_FALSE(shown(cm().coinsValue));
    EXPECT_FALSE(shown(cm().diamondsIcon));
    EXPECT_TRUE(shown(cm().pauseButton));
    EXPECT_TRUE(shown(cm().gameSliders));
    EXPECT_FALSE(shown(cm().slowMoButton)) << "a dog without slow-motion devices has no button";
    EXPECT_FALSE(shown(cm().playButton)) << "the menu's controls leave with the menu";
    EXPECT_FALSE(shown(gm().objectSwipeDetector));
}

TEST_F(GameFlow, PlayDoesNothingWhileANewBestWaitsForItsPresentation) {
    startGame();
    // The flag is raised by hand, without a record run, so that it alone can be what stops the
    // press.
    gm().needShowBestScoreAnim = true;
    press("playButton");
    EXPECT_EQ(gm().state, State::MainMenu);
    EXPECT_EQ(gm().runNum, 0);
}

TEST_F(GameFlow, EachBreedStartsItsRunTurnedDownTheRoad) {
    const std::pair<PlayerSettings::Dog, float> cases[] = {{PlayerSettings::Dog::Bulldog, 12.034f},
                                                           {PlayerSettings::Dog::Dachshund, 197.5f},
                                                           {PlayerSettings::Dog::Corgi, 192.5f},
                                                           {PlayerSettings::Dog::Huski, 192.5f}};
    // The breeds are tried in one test, each on a game of its own; the trace names the breed that
    // failed.
    for (auto [dog, angle] : cases) {
        SCOPED_TRACE(PlayerSettings::dogName(dog));
        // Replaces the engine by hand, which gives each case an empty save. The preset lists
        // belong to the fixture and survive this, so the next line assigns them instead of
        // appending.
        SetUp();
        presetInts = {{"Custom.CurrentDog", static_cast<int>(dog)}, {"Shop.Dogs", 15}};
        startGame();
        ASSERT_EQ(gm().dogName(), PlayerSettings::dogName(dog));
        press("playButton");
        // press() steps one frame after the click, so the turn has to be in place by then and not
        // come gradually.
        EXPECT_TRUE(facing(*gm().dogBody(), angle));
    }
}

TEST_F(GameFlow, TheReturnRunHidesPlayAndStartsAfterThePresentTime) {
    startGame();
    press("playButton");
    // The wait before a return run is a property of the dog, so it is read from the current one
    // instead of being a fixed number here.
    const float p = gm().customDog()->presentTime;
    gm().needShowBestScoreAnim = true;  // a return run is not held up by it
    gm().restart();
    EXPECT_EQ(gm().state, State::MainMenu);
    // Looks at the button's own flag, not at shown(), because in a run the button is also hidden
    // along with the menu, and that would mask whether restart() turned it off and the run turned
    // it on again.
    EXPECT_FALSE(cm().playButton->gameObject().activeSelf());
    // Brackets the start: 0.1 s before the present time the menu still stands, and 0.2 s later,
    // about 0.1 s past it, the run has begun.
    stepSeconds(p - 0.1f);
    EXPECT_EQ(gm().state, State::MainMenu);
    stepSeconds(0.2f);
    EXPECT_EQ(gm().state, State::Play);
    EXPECT_EQ(gm().runNum, 2);
    EXPECT_TRUE(gm().isReturnRun);
    // A return run counts as one just for its opening stretch; a second in, the mark is gone and
    // the play button is ready for the next menu.
    stepSeconds(1.0f);
    EXPECT_TRUE(cm().playButton->gameObject().activeSelf());
    EXPECT_FALSE(gm().isReturnRun);
}

TEST_F(GameFlow, ContinuingARunMovesTheDogOnAndBringsBackTheRunCounters) {
    startGame();
    press("playButton");
    const Vec3 before = gm().dogBody()->position();
    // Turned on by hand, as the end-of-run panel would leave it. Otherwise it would be hidden
    // already and the check that continuing hides it would prove nothing.
    cm().homeButton->setActive(true);
    gm().continueRun();
    step();
    // The full 4 units are there after one frame, so it is a jump and not a movement spread over
    // time.
    EXPECT_TRUE(near(gm().dogBody()->position(), before + Vec3(0, 0, 4)));
    EXPECT_TRUE(gm().isContinueRun);
    EXPECT_EQ(gm().state, State::Play);
    EXPECT_FALSE(shown(cm().homeButton));
    EXPECT_TRUE(shown(cm().pauseButton));
    EXPECT_TRUE(shown(cm().curScoreValue));
}

TEST_F(GameFlow, MenuArrivalsPlayTheClickAndTheMenuMusicAsTheyCome) {
    startGame();
    AudioManager& audio = *AudioManager::instance();
    EXPECT_TRUE(audio.menuMusic->isPlaying()) << "start-up starts the menu music";
    EXPECT_FALSE(audio.clickSound->isPlaying()) << "but makes no click";
    press("settingsButton");
    // Lets the click made by opening the settings die away, so that the sound heard after the back
    // button can only be a new one.
    stepSeconds(1.0f);
    ASSERT_FALSE(audio.clickSound->isPlaying());
    press("backBtn");
    EXPECT_TRUE(audio.clickSound->isPlaying());
    // A restarted track would be back near zero, so a time beyond the second just waited shows
    // that the music was not started anew.
    EXPECT_GT(audio.menuMusic->time(), 1.0f) << "from a menu screen the music plays on";

    press("playButton");
    // Long enough for the fade to end, so that the music heard after going home must have been
    // started again.
    stepSeconds(4.0f);
    ASSERT_FALSE(audio.menuMusic->isPlaying()) << "the menu music fades out in a run";
    gm().gotoMainMenu();
    step();
    EXPECT_TRUE(audio.clickSound->isPlaying());
    EXPECT_TRUE(audio.menuMusic->isPlaying()) << "home from a run brings the menu music back";
    EXPECT_FALSE(audio.gameBackgroundMusic->isPlaying());
}

TEST_F(GameFlow, EscapeLeavesTheScreensButNotARun) {
    // The store and the pet shop stay shut until this lesson is done, and the loop needs all three
    // screens to open.
    buyTutorialDone();
    startGame();
    for (const char* control : {"upgradeStoreButton", "petShopButton", "settingsButton"}) {
        SCOPED_TRACE(control);
        ASSERT_TRUE(press(control));
        ASSERT_NE(gm().state, State::MainMenu);
        pressKey("escape");
        EXPECT_EQ(gm().state, State::MainMenu);
        EXPECT_TRUE(windows().empty()) << "the quit question belongs to the main menu only";
    }
    press("playButton");
    pressKey("escape");
    EXPECT_EQ(gm().state, State::Play);
    EXPECT_TRUE(windows().empty());
}

TEST_F(GameFlow, StoreAndPetShopWaitForTheBuyLessonAndNeverOpenInARun) {
    startGame();
    press("upgradeStoreButton");
    EXPECT_EQ(gm().state, State::MainMenu);
    press("petShopButton");
    EXPECT_EQ(gm().state, State::MainMenu);
    press("playButton");
    // The menu's buttons are hidden in a run, so the methods are called directly: it is their own
    // guards that must keep the state at Play.
    gm().gotoUpgradeStore();
    gm().gotoPetShop();
    gm().gotoSettings();
    EXPECT_EQ(gm().state, State::Play);
    gm().gotoCyberBox();
    EXPECT_EQ(gm().state, State::CyberBox) << "the box has no guard but itself";
}

TEST_F(GameFlow, TheCameraFliesToEachScreensView) {
    buyTutorialDone();
    startGame();
    GameObject* camera = engine().scene().find("MainCamera");
    ASSERT_NE(camera, nullptr);
    const Vec3 menuView(4, 6.5f, 19);
    EXPECT_TRUE(near(camera->transform().localPosition(), menuView)) << "the game opens on the menu view";
    const std::pair<const char*, Vec3> screens[] = {
        {"upgradeStoreButton", {-47.8f, 7.5f, -23.4f}}, {"petShopButton", {42, 6.5f, -21.5f}}, {"settingsButton", {-62, 9, 16}}};
    for (auto [control, view] : screens) {
        SCOPED_TRACE(control);
        ASSERT_TRUE(press(control));
        // The flight must end within 0.7 s, as the view is compared exactly and not as being on
        // its way.
        stepSeconds(0.7f);
        EXPECT_TRUE(near(camera->transform().localPosition(), view));
        // Going through the menu each time makes each flight start from the same view and tests
        // the way back as well.
        gm().gotoMainMenu();
        stepSeconds(0.7f);
        EXPECT_TRUE(near(camera->transform().localPosition(), menuView));
    }
}

TEST_F(GameFlow, SettingsShowTheirScreenAndBackButtonUntilTheReturn) {
    startGame();
    press("settingsButton");
    EXPECT_EQ(gm().state, State::Settings);
    EXPECT_TRUE(shown(cm().backButton));
    EXPECT_TRUE(shown(cm().settingsCanvasObject));
    press("backBtn");
    EXPECT_EQ(gm().state, State::MainMenu);
    EXPECT_FALSE(shown(cm().backButton));
    EXPECT_FALSE(shown(cm().settingsCanvasObject));
}

TEST_F(GameFlow, TheUpgradeStorePutsTheDogOnItsPodiumForTheRotor) {
    buyTutorialDone();
    startGame();
    press("upgradeStoreButton");
    ASSERT_EQ(gm().state, State::UpgradeStore);
    EXPECT_TRUE(near(gm().dogBody()->position(), Vec3(-40.18f, 3.6f, -28.4f)));
    EXPECT_TRUE(facing(*gm().dogBody(), -70));
    ASSERT_NE(gm().rotor, nullptr);
    // The rotor turns whatever dog it is given, so it must hold the dog that stands on the podium
    // now.
    EXPECT_EQ(gm().rotor->dog, &gm().dogBody()->gameObject());
    gm().gotoMainMenu();  // the store's back sign (tests/devices/StoreTest.cpp taps it)
    // Checked with no frame in between: gotoMainMenu() itself has to take the dog from the rotor,
    // or dragging could go on turning it in the menu.
    EXPECT_EQ(gm().rotor->dog, nullptr);
    EXPECT_TRUE(near(gm().dogBody()->position(), Vec3(-1, 0, 5)));
}

// One row of the review rule. A row other than the first breaks exactly one condition, so a wrong
// count points to the rule that failed.
struct ReviewCase {
    const char* what;
    bool buyDone;
    int runCount;
    bool returnRun;
    // Equal to the requests made, since no review count is preset.
    int expectedReviewCount;
};

TEST_F(GameFlow, TheFirstReturnHomeAsksForAReviewOnlyWhenEverythingHolds) {
    const ReviewCase cases[] = {
        {"all rules hold", true, 2, false, 1},
        {"fewer than two finished runs", true, 1, false, 0},
        {"buy lesson not done", false, 2, false, 0},
        {"a return run", true, 2, true, 0},
    };
    for (const ReviewCase& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // The run below is left without a crash, so it adds nothing and the rule sees just this
        // number: 2 is enough, 1 is not.
        presetInts = {{"Settings.RunCount", c.runCount}};
        if (c.buyDone) buyTutorialDone();
        startGame();
        // The count is what this rule owns; the store's flow itself is left out of the run.
        ReviewManager::instance()->reviewService = nullptr;
        press("playButton");
        // restart() passes through the menu too, so this row differs from the first in nothing but
        // being a return run.
        if (c.returnRun) gm().restart();
        else gm().gotoMainMenu();
        step();
        EXPECT_EQ(saved().reviewCount(), c.expectedReviewCount);
    }
}

// One row of the box rule: which lessons are done and how long ago the last box was, against which
// of the two, countdown or box, shows after the first frame.
struct BoxCase {
    const char* what;
    bool movementDone;
    bool boxLessonDone;
    // In milliseconds; an hour is 3600000, and the rows stand a second before it, on it and a
    // millisecond past it.
    double msSinceLastBox;
    bool countdownShown;
    bool boxShown;
};

TEST_F(GameFlow, TheMenuShowsTheBoxCountdownUntilAnHourHasPassed) {
    const BoxCase cases[] = {
        {"a second short of an hour: counting down", true, true, 3599000.0, true, false},
        // The arrival still counts down, and the countdown, finding no time left, brings the box.
        {"exactly an hour: the box comes at once", true, true, 3600000.0, false, true},
        {"just over an hour: the box is ready", true, true, 3600001.0, false, true},
        {"the box lesson comes next: its box, no countdown", true, false, 10.0, false, true},
        {"before the movement lesson: nothing", false, false, 10.0, false, false},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        presetInts = {{"Tutorial.MovementIsComplete", c.movementDone}, {"Tutorial.CyberboxIsComplete", c.boxLessonDone}};
        // Reckoned back from the pinned clock, so single milliseconds count. With 3599000 the last
        // box was at 11:00:01 and one second is left at 12:00:00, more than the one frame that
        // startGame() runs.
        const DateTime last = startTime() - TimeSpan::fromMilliseconds(c.msSinceLastBox);
        // The save holds the time as the decimal text of its binary form, which keeps the kind of
        // time along with the ticks.
        presetStrings = {{"Settings.LastCyberBoxTime", std::to_string(last.toBinary())}};
        startGame();
        EXPECT_EQ(shown(cm().countdownCanvas), c.countdownShown);
        // shown() answers false for null, so a box that was never made and one that is hidden both
        // count as not shown.
        EXPECT_EQ(shown(engine().scene().findAny("CyberBox")), c.boxShown);
    }
}

struct RateCase {
    int reviewCount;
    // The count before this start, which adds one of its own: 4 becomes 5 and prompts, 3 becomes 4
    // and does not.
    int appStartsBefore;
    bool buyDone;
    const char* redCaption;  // null: no prompt
};

TEST_F(GameFlow, TheRatePromptFollowsItsCountRules) {
    const RateCase cases[] = {
        {1, 4, true, "LATER"},
        {2, 4, true, "DON'T SHOW\nAGAIN"},
        {0, 4, true, nullptr},
        {3, 4, true, nullptr},
        {1, 3, true, nullptr},
        {1, 4, false, nullptr},
    };
    for (const RateCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "review " << c.reviewCount << ", starts " << c.appStartsBefore << ", buy "
                                        << c.buyDone);
        SetUp();
        presetInts = {{"Settings.ReviewCount", c.reviewCount}, {"Settings.StartAppCount", c.appStartsBefore}};
        if (c.buyDone) buyTutorialDone();
        startGame();
        // The prompt comes a little after the arrival. The rows without one wait just as long, so
        // that an empty list means it is not coming, not that it is late.
        stepSeconds(0.15f);
        if (!c.redCaption) {
            EXPECT_TRUE(windows().empty());
            continue;
        }
        ASSERT_EQ(windows().size(), 1u);
        InfoWindow* w = topWindow();
        EXPECT_EQ(w->titleText->text(), "PLEASE RATE US");
        EXPECT_EQ(w->bodyText->text(),
                  "Hey bro, i'm developing this game alone.And you're the only one who can make this game better. "
                  "Please tell me what you think.");
        EXPECT_EQ(w->bodyText->fontSize, 36);
        EXPECT_EQ(w->picture->sprite->index, 3);
        EXPECT_EQ(w->greenButtonText->text(), "RATE");
        EXPECT_EQ(w->redButtonText->text(), c.redCaption);
        ASSERT_TRUE(answer("RedButton"));
        // The red button adds one each time, and this ends the prompts: LATER takes 1 to 2, DON'T
        // SHOW AGAIN takes 2 to 3, and the row with 3 shows no prompt.
        EXPECT_EQ(saved().reviewCount(), c.reviewCount + 1);
    }
}

TEST_F(GameFlow, RateOpensTheStorePageAndSettlesTheCountAtTwo) {
    presetInts = {{"Settings.ReviewCount", 2}, {"Settings.StartAppCount", 9}};
    buyTutorialDone();
    startGame();
    stepSeconds(0.15f);
    ASSERT_TRUE(answer("GreenButton"));
    // Starting from 2, the red button would have made this 3; rating leaves it at 2.
    EXPECT_EQ(saved().reviewCount(), 2);
    EXPECT_EQ(engine().app().openedUrls(), std::vector<std::string>{engine().app().storePageUrl()});
    // An answered window stays in windows() until its closing ends, hence the wait before
    // expecting none.
    stepSeconds(0.2f);
    EXPECT_TRUE(windows().empty());
}

TEST_F(GameFlow, ThePetShopPagesThroughTheDogsAtTheirPlaces) {
    buyTutorialDone();
    startGame();
    ASSERT_TRUE(press("petShopButton"));
    ASSERT_EQ(gm().state, State::PetShop);
    struct Shown {
        const char* name;
        Vec3 at;
        float angle;
    };
    // The order that the next button gives from the bulldog, so the last row is the wrap back to
    // the first dog. Places and angles differ by breed.
    const Shown order[] = {{"Dachshund", {32, 2, -15}, -52}, {"Corgi", {32, 2, -14.5f}, -55}, {"Huski", {32, 2, -14.5f}, -55},
                           {"Bulldog", {32, 2, -15}, 120}};
    EXPECT_EQ(gm().dogName(), "Bulldog");
    for (const Shown& s : order) {
        SCOPED_TRACE(s.name);
        ASSERT_TRUE(press("nextDogBtn"));
        EXPECT_EQ(gm().dogName(), s.name);
        // Looked at one frame after the press: the new dog is put at its place at once and does
        // not walk there.
        EXPECT_TRUE(near(gm().petShopDog->transform().position(), s.at));
        EXPECT_TRUE(facing(gm().petShopDog->transform(), s.angle));
        EXPECT_EQ(cm().dogNamePanelText->text(), gm().customDog()->nickname);
        EXPECT_EQ(saved().currentDog(), PlayerSettings::Dog::Bulldog) << "an unowned dog is only shown";
    }
    std::vector<CustomDog*> dogs;
    engine().scene().findAllOfType(dogs);
    EXPECT_EQ(dogs.size(), 1u) << "the dog shown before is gone";

    press("prevDogBtn");
    EXPECT_EQ(gm().dogName(), "Huski") << "back from the bulldog wraps to the huski";
    // Leaves while the huski, which is not owned, is on show, so the menu has to bring back the
    // saved dog and its place.
    press("petShopBackBtn");
    EXPECT_EQ(gm().dogName(), "Bulldog") << "the menu puts the chosen dog back";
    EXPECT_TRUE(near(gm().dogBody()->position(), Vec3(-1, 0, 5)));
}

TEST_F(GameFlow, AnOwnedDogPagedToBecomesTheChosenDog) {
    buyTutorialDone();
    // Appended, to keep the buy lesson's preset. With this value the dachshund counts as owned; in
    // the paging test above, which leaves the key alone, it does not.
    presetInts.push_back({"Shop.Dogs", 3});
    startGame();
    press("petShopButton");
    press("nextDogBtn");
    EXPECT_EQ(saved().currentDog(), PlayerSettings::Dog::Dachshund);
    press("petShopBackBtn");
    EXPECT_EQ(gm().dogName(), "Dachshund");
    // The dachshund's angle in the menu, as opposed to the 197.5 degrees it takes up when a run
    // starts.
    EXPECT_TRUE(facing(*gm().dogBody(), 180));
}

TEST_F(GameFlow, ASavedDogWithNoTemplateShowsTheBulldogAndStillRuns) {
    // A number that no dog has. Start-up must fall back to a dog that exists, because the run
    // needs gm().dog.
    presetInts = {{"Custom.CurrentDog", 9}};
    startGame();
    EXPECT_EQ(gm().dogName(), "Bulldog");
    ASSERT_NE(gm().dog, nullptr);
    press("playButton");
    EXPECT_EQ(gm().state, State::Play);
}

TEST_F(GameFlow, TheHuskiGetsItsOwnPetShopPose) {
    buyTutorialDone();
    startGame();
    // Dogs that record their triggers: the shop's pose trigger must reach the right clip.
    auto ctrl = std::make_shared<AnimatorController>("probe");
    // The states have no clips; they are there to be told apart. The probe rests in idle until a
    // trigger arrives.
    ctrl->addState("idle", nullptr);
    for (const char* t : {"present_pose", "present_pose_huski"}) {
        ctrl->addTrigger(t);
        const int st = ctrl->addState(t, nullptr);
        // Leads from any state, so each trigger lands in the state of its own name whichever pose
        // was shown before, and the current state tells which trigger came.
        ctrl->addTransition(AnimatorTransition::kAnyState, st).when(ctrl->condition(t));
    }
    std::vector<ObjectTemplate> probes;
    probes.reserve(gm().dogPrefabs.size());
    for (const ObjectTemplate* t : gm().dogPrefabs)
        probes.emplace_back(t->name(), [t, ctrl](Scene& s) {
            // The real template still builds the dog, so the shop finds its usual parts; the probe
            // just adds an animator of its own to the root.
            GameObject* root = t->build(s);
            root->addComponent<Animator>(ctrl);
            return root;
        });
    // The addresses are taken once the vector is full, because an element added later could move
    // the others and leave these pointers hanging.
    for (std::size_t i = 0; i < probes.size(); ++i) gm().dogPrefabs[i] = &probes[i];

    press("petShopButton");
    // Three pages from the bulldog: the dachshund and the corgi take the common pose, the huski
    // its own.
    for (int i = 0; i < 3; ++i) {
        press("nextDogBtn");
        const bool huski = gm().dogName() == "Huski";
        EXPECT_TRUE(gm().dogAnimator()->isInState(huski ? "present_pose_huski" : "present_pose")) << gm().dogName();
    }
    gm().createDogInPetShop(0, "present");  // leave no probe behind the templates' lifetime
}

TEST_F(GameFlow, EveryPanelCountsARunAndOpensWholeOnTheScreenAtItsHeight) {
    startGame();
    press("playButton");
    crash(10);
    for (auto lane : {DogController::TrackPos::Left, DogController::TrackPos::Center, DogController::TrackPos::Right}) {
        SCOPED_TRACE(DogController::trackPosName(lane));
        ASSERT_NE(gm().dog, nullptr);
        // Set on the dog directly, without steering, to try the panel with the dog at either side
        // of the road, where it could run off the screen.
        gm().dog->trackPos = lane;
        // Taken anew before each opening, so that a small rise each time would be caught and not
        // be lost in the sum.
        const float y = cm().scoreCanvasObject->transform().position().y;
        gm().showScorePanel(false);
        const Rect r = cm().scoreCanvasObject->getComponent<RectTransform>()->worldRect();
        EXPECT_GE(r.xMin(), 0);
        EXPECT_LE(r.xMax(), Canvas::kReferenceWidth);
        EXPECT_FLOAT_EQ(cm().scoreCanvasObject->transform().position().y, y);
    }
    // Three panels in what is still one run give three: the count goes with the panel, not with
    // the press on PLAY.
    EXPECT_EQ(saved().runCount(), 3) << "every panel counts a finished run";
}

struct RecordCase {
    int previousBest;
    int score;
    // Whether a NewRecord event goes to analytics, which has a stricter rule than the
    // presentation.
    bool reported;
    // Whether the record is left waiting to be presented in the menu, which is what holds PLAY
    // back.
    bool armed;
};

TEST_F(GameFlow, TheScorePanelSavesTheRunAndJudgesTheRecord) {
    // A record must beat the old best, so 300 against 300 is none. The first two rows stand on
    // either side of the reporting limit: beating 200 is not reported, beating 201 is. The last is
    // a first best, presented but not reported.
    const RecordCase cases[] = {{200, 250, false, true}, {201, 202, true, true}, {300, 300, false, false}, {0, 5, false, true}};
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.previousBest << " -> " << c.score);
        SetUp();
        presetLessonsDone();  // no lesson stops the run at its score
        // Must come after presetLessonsDone(), which assigns the whole list and would drop this
        // entry.
        presetInts.push_back({"Settings.BestScore", c.previousBest});
        startGame();
        press("playButton");
        crash(c.score);
        gm().showScorePanelAfterTime(1);
        // The panel was asked for after 1 s: at 0.9 s it is not there yet, at 1.1 s it is.
        stepSeconds(0.9f);
        EXPECT_FALSE(shown(cm().scoreCanvasObject));
        stepSeconds(0.2f);
        EXPECT_TRUE(shown(cm().scoreCanvasObject));
        // The end-of-run panel is no state of its own; the game stays in Play until the player
        // leaves.
        EXPECT_EQ(gm().state, State::Play);
        EXPECT_EQ(saved().runCount(), 1);
        EXPECT_EQ(saved().bestScore(), std::max(c.previousBest, c.score));
        EXPECT_EQ(gm().needShowBestScoreAnim, c.armed);
        EXPECT_FALSE(shown(cm().pauseButton));
        EXPECT_FALSE(shown(cm().curScoreValue));
        EXPECT_TRUE(shown(cm().curCoinsValue));
        EXPECT_TRUE(shown(cm().coinsValue));

        const auto& events = engine().analytics().events();
        ASSERT_GE(events.size(), 1u);
        // The first event since start-up, so neither the menu nor the start of the run reports
        // anything before it.
        EXPECT_EQ(events[0].name, "GameOver");
        bool newRecord = false;
        // The whole list is searched, so other events may come in between without breaking the
        // test.
        for (const auto& e : events) newRecord |= e.name == "NewRecord";
        EXPECT_EQ(newRecord, c.reported);
    }
}

// Counters at the top of their range stay there: the start of the app and the end of a run
// add one to a count that cannot grow (a wrapped count, or undefined arithmetic, otherwise).
TEST_F(GameFlow, CountersAtTheirMaximumStayThere) {
    presetInts = {{"Settings.RunCount", 2147483647}, {"Settings.StartAppCount", 2147483647}};
    startGame();
    EXPECT_EQ(saved().startAppCount(), 2147483647);
    press("playButton");
    crash(10);
    gm().showScorePanel(false);
    EXPECT_EQ(saved().runCount(), 2147483647);
}

TEST_F(GameFlow, ANewBestIsPresentedInTheMenuAndOnlyThenFreesPlay) {
    buyTutorialDone();
    startGame();
    press("playButton");
    crash(120);
    step();
    // Saves 120 as the best and marks it for presentation; going home straight after is what sets
    // the presentation off.
    gm().showScorePanel(false);
    gm().gotoMainMenu();
    step();
    press("playButton");
    EXPECT_EQ(gm().state, State::MainMenu) << "play waits for the presentation";
    EXPECT_FALSE(shown(cm().bestScoreValue)) << "the board shows nothing until the record lands";
    // Two looks at the presentation: just after the present time the moving number is on its way,
    // and 0.3 s later it is gone and the board has taken over the value.
    stepSeconds(gm().customDog()->presentTime + 0.2f);
    EXPECT_TRUE(shown(cm().bestScoreValueAnim));
    stepSeconds(0.3f);
    EXPECT_TRUE(shown(cm().bestScoreValue));
    EXPECT_TRUE(shown(cm().bestScoreValueText));
    EXPECT_EQ(cm().bestScoreValue->text(), "120");
    EXPECT_FALSE(shown(cm().bestScoreValueAnim));
    EXPECT_FALSE(gm().needShowBestScoreAnim);
    press("playButton");
    EXPECT_EQ(gm().state, State::Play);
}

// Queues achievement windows and counts their answers instead of paying out, so a test can tell a
// plain claim from a doubled one and see that neither happens twice.
class Achievements : public GameFlow {
protected:
    int claimed = 0;
    int doubled = 0;

    // Fills the tutorial manager's queue directly, so it has to follow startGame(), which creates
    // the manager. Nothing opens until backButtonAfterInfoWindows() is called. The numbered texts
    // show the order.
    void queueAchievements(int n) {
        for (int i = 0; i < n; ++i) {
            InfoWindowStruct a;
            a.title = "GOOD BOY";
            a.text = "achievement " + std::to_string(i);
            a.type = InfoWindowStruct::Type::TwoButtons;
            a.redButtonCaption = "CLAIM";
            a.greenButtonCaption = "WATCH AD\nX2";
            a.rewardedValue = 500;
            a.rewardedType = InfoWindowStruct::RewardedType::Coins;
            // The callbacks hold this test's address and run while it is alive, during an answer
            // or a later frame.
            a.redCallback = [this] { ++claimed; };
            a.greenCallback = [this] { ++doubled; };
            TutorialManager::instance()->achievements.push_back(a);
        }
    }
};

TEST_F(Achievements, ComeOneAtATimeAndTheWayOnAppearsAfterTheLast) {
    startGame();
    press("playButton");
    queueAchievements(3);
    gm().backButtonAfterInfoWindows();  // the run's coins have been collected
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // One answer both closes a window and opens the next, so just one may be waiting at any
        // time, though the old one can still be closing.
        ASSERT_EQ(openWindows().size(), 1u);
        EXPECT_EQ(openWindows()[0]->bodyText->text(), "achievement " + std::to_string(i));
        EXPECT_FALSE(shown(cm().homeButton));
        ASSERT_TRUE(answer("RedButton"));
        EXPECT_EQ(claimed, i + 1);
    }
    EXPECT_TRUE(openWindows().empty());
    EXPECT_TRUE(shown(cm().homeButton));
    EXPECT_TRUE(shown(cm().returnButton));
    RectTransform* home = cm().homeButton->getComponent<RectTransform>();
    RectTransform* ret = cm().returnButton->getComponent<RectTransform>();
    // The two buttons stand as mirror images about the centre: the same distance, opposite signs.
    EXPECT_FLOAT_EQ(home->anchoredPosition().x, -ret->anchoredPosition().x);
}

TEST_F(Achievements, BeforeTheBoxLessonOnlyHomeIsOfferedCentred) {
    startGame();
    press("playButton");
    // With the movement lesson done and the box lesson still to come, only the way home is
    // offered. In the test above the movement lesson is not done either, and both ways are.
    saved().setTutorialMovementIsComplete(1);  // its reward claimed on the end-of-run panel
    gm().backButtonAfterInfoWindows();
    EXPECT_TRUE(shown(cm().homeButton));
    EXPECT_FALSE(shown(cm().returnButton));
    EXPECT_FLOAT_EQ(cm().homeButton->getComponent<RectTransform>()->anchoredPosition().x, 0);
}

TEST_F(Achievements, WatchingWithNoVideoShowsTheErrorAndTheRewardCanStillBeClaimedOnce) {
    startGame();
    press("playButton");
    queueAchievements(1);
    // Has to be set before the green button is pressed, since the outcome applies to the request
    // that the press makes.
    engine().ads().setNextOutcome(AdsService::Outcome::Unavailable);
    gm().backButtonAfterInfoWindows();
    // Kept so that the checks after the error can prove this is the same window and not a new one
    // in its place.
    InfoWindow* achievement = topWindow();
    ASSERT_TRUE(answer("GreenButton"));
    // The error opens on top and the achievement stays beneath it, so its reward is not lost with
    // the failed video.
    ASSERT_EQ(openWindows().size(), 2u);
    EXPECT_EQ(topWindow()->titleText->text(), "INTERNET ERROR");
    EXPECT_FALSE(achievement->closing());
    EXPECT_EQ(engine().analytics().events().back().name, "ShowAdsToAchivments");
    ASSERT_TRUE(answer("OkButton"));
    // topWindow() also counts a window that is closing, so the error must be gone before the
    // achievement is on top again.
    stepSeconds(0.2f);
    ASSERT_EQ(topWindow(), achievement);
    ASSERT_TRUE(answer("RedButton"));
    EXPECT_EQ(claimed, 1);
    EXPECT_EQ(doubled, 0);
}

TEST_F(Achievements, AWatchedVideoClosesTheWindowAndPaysDouble) {
    startGame();
    press("playButton");
    queueAchievements(1);
    gm().backButtonAfterInfoWindows();
    ASSERT_TRUE(answer("GreenButton"));
    // The reward comes when the video ends, not at the press, so the video gets a second to run.
    stepSeconds(1.0f);
    EXPECT_EQ(doubled, 1);
    EXPECT_TRUE(openWindows().empty());
}

TEST_F(GameFlow, TheRoadMovesHalfASecondBeforeSteeringAndAPauseHoldsBoth) {
    startGame();
    press("playButton");
    stepSeconds(0.3f);
    press("pauseBtn");
    // Pausing at 0.3 s and waiting 2 s would pass both marks if they went by real time.
    stepSeconds(2.0f);
    EXPECT_EQ(RoadGenerator::instance()->speed, 0.0f);
    EXPECT_FALSE(SwipeController::instance()->enabled());
    TimeManager::instance()->realTime();
    // About 0.6 s of game time in all, between the road's mark and the steering's. The next half
    // second brings it to about 1.1 s, past both.
    stepSeconds(0.3f);
    EXPECT_GT(RoadGenerator::instance()->speed, 0.0f) << "the road moves from 0.5 s of game time";
    EXPECT_FALSE(SwipeController::instance()->enabled());
    stepSeconds(0.5f);
    EXPECT_TRUE(SwipeController::instance()->enabled()) << "steering from 1 s";
}

TEST_F(GameFlow, DelayedCallbacksWaitInGameTime) {
    startGame();
    int fired = 0;
    press("playButton");
    press("pauseBtn");
    // Started while the game is already paused, so no part of the half second may have run when
    // time resumes.
    gm().startRoutine(GameManager::execAfterTime(0.5f, [&fired] { ++fired; }));
    stepSeconds(2.0f);
    EXPECT_EQ(fired, 0) << "a paused game holds its delays";
    TimeManager::instance()->realTime();
    stepSeconds(0.4f);
    EXPECT_EQ(fired, 0);
    // 0.4 s and 0.2 s of running time make 0.6, just past the delay; the further second then shows
    // that it fires once.
    stepSeconds(0.2f);
    EXPECT_EQ(fired, 1);
    stepSeconds(1.0f);
    EXPECT_EQ(fired, 1);
}

// A new player's first runs played through the pointer: what a run leaves behind when the
// player leaves it early, and which controls answer while a run is about to begin.
class FirstRuns : public GameFlow {
protected:
    // Plays from the menu until the dog crashes and the end-of-run panel opens.
    void playUntilTheCrash() {
        // Goes through the pointer at the button's place on the screen, so it fails when the
        // button is hidden, where calling the method would not.
        ASSERT_TRUE(tap("playButton"));
        // Nobody steers, so a wall ends the run. The limit of 3600 frames is a minute of game time
        // and keeps the loop from hanging when no crash comes.
        for (int i = 0; i < 60 * 60 && !shown(cm().scoreCanvasObject); ++i) step();
        ASSERT_TRUE(shown(cm().scoreCanvasObject)) << "the dog runs into the first wall it meets";
    }
    // Follows playUntilTheCrash(), whose panel holds the collect button. Collecting takes time,
    // and the way on appears after it, so this waits up to ten seconds for the home button.
    void collectAndWaitForTheWayOn() {
        ASSERT_TRUE(tap("collectBtn"));
        for (int i = 0; i < 60 * 10 && !shown(cm().homeButton); ++i) step();
        ASSERT_TRUE(shown(cm().homeButton));
    }
    bool roadStill() { return RoadGenerator::instance()->speed == 0; }
    bool steering() { return SwipeController::instance()->enabled(); }
};

// The parameter is the name of the pause panel's button that the player leaves the run by.
class LeftEarly : public FirstRuns, public testing::WithParamInterface<const char*> {};

TEST_P(LeftEarly, TheRunsDelayedStepsDoNotFollowThePlayerOut) {
    startGame();
    ASSERT_TRUE(tap("playButton"));
    step(5);
    ASSERT_TRUE(tap("pauseBtn"));
    ASSERT_TRUE(tap(GetParam()));  // well inside the half second before the road moves
    ASSERT_EQ(gm().state, State::MainMenu);
    const float p = gm().customDog()->presentTime;
    // Stops short of the present time on purpose: after the restart button a return run is due
    // then, and its moving road would be rightful.
    stepSeconds(p - 0.2f);
    EXPECT_TRUE(roadStill()) << "the left run's road start stays behind";
    EXPECT_FALSE(steering());
    EXPECT_EQ(gm().state, State::MainMenu);
}

TEST_F(FirstRuns, HomeBeforeTheRoadMovesLeavesTheMenuStillForGood) {
    startGame();
    ASSERT_TRUE(tap("playButton"));
    step(5);
    ASSERT_TRUE(tap("pauseBtn"));
    ASSERT_TRUE(tap("pauseHomeBtn"));
    // Time enough for a stray road start to carry the dog into a wall, which is why the run count
    // and the end-of-run panel are checked as well.
    stepSeconds(15.0f);
    EXPECT_EQ(gm().state, State::MainMenu);
    EXPECT_TRUE(roadStill());
    EXPECT_FALSE(steering());
    EXPECT_EQ(saved().runCount(), 0) << "no run crashed in the menu";
    EXPECT_FALSE(shown(cm().scoreCanvasObject));
}

INSTANTIATE_TEST_SUITE_P(PauseThen, LeftEarly, testing::Values("pauseHomeBtn", "pauseRestartBtn"));

TEST_F(FirstRuns, AReturnRunWaitsForItsOwnMenuArrival) {
    startGame();
    ASSERT_TRUE(tap("playButton"));
    stepSeconds(1.0f);
    ASSERT_TRUE(tap("pauseBtn"));
    ASSERT_TRUE(tap("pauseRestartBtn"));
    // Anything that takes the player to another screen in the present time (a lesson, a
    // window's action) ends the wait: the return run must not begin under that screen.
    gm().gotoSettings();
    // Well past the present time, so the return run would have begun under the settings by now.
    stepSeconds(3.0f);
    EXPECT_EQ(gm().state, State::Settings);
    // Still the first run: the one that restart asked for was given up and never counted.
    EXPECT_EQ(gm().runNum, 1);
    EXPECT_TRUE(roadStill());
    press("backBtn");
    // Restarting hid this button for the coming run; as that run was given up, the button has to
    // come back or the menu would have no way on.
    EXPECT_TRUE(shown(cm().playButton)) << "the menu is the player's again";
    EXPECT_TRUE(tap("playButton"));
    EXPECT_EQ(gm().state, State::Play);
}

TEST_F(FirstRuns, TheMenusControlsDoNotAnswerInAReturnRunsPresentTime) {
    startGame();
    // The settings button stands where the run's pause button will be.
    const std::optional<Vec2> settingsPlace = placeOf("settingsButton");
    // Taken while the menu is shown, because placeOf() finds nothing once the button is hidden.
    ASSERT_TRUE(settingsPlace);
    playUntilTheCrash();
    collectAndWaitForTheWayOn();
    ASSERT_TRUE(tap("returnBtn"));
    ASSERT_EQ(gm().state, State::MainMenu);
    step(10);
    for (const char* control : {"settingsButton", "upgradeStoreButton", "petShopButton", "playButton"})
        EXPECT_FALSE(placeOf(control)) << control << " shows while the return run is about to begin";
    // Aims at the place and not the name, as a finger would: a control that was out of sight but
    // still answering would open the settings here.
    tapAt(*settingsPlace);
    pressKey("escape");
    EXPECT_TRUE(windows().empty()) << "no quit question over a run that is about to begin";
    // Some frames of the present time have gone by already, so waiting its full length is sure to
    // reach the start of the run.
    stepSeconds(gm().customDog()->presentTime);
    EXPECT_EQ(gm().state, State::Play);
    EXPECT_FALSE(shown(cm().settingsCanvasObject));
    EXPECT_TRUE(tap("pauseBtn"));
    EXPECT_TRUE(shown(cm().pausePanel));
}

// The dog's rig stands as it does before any crash: no tilt, no squash, feet near the ground
// (a run's clips shift the model sideways onto the lane, about a unit, and nothing more).
bool standing(const GameManager& game) {
    GameObject* bone = game.petShopDog.get()->findDescendant("RootBone");
    const Transform& t = bone->transform();
    // Against the identity the dot product is simply the quaternion's w, so this allows the same
    // 1.6 degrees or so of tilt as facing().
    return std::abs(glm::dot(t.localRotation(), identityQuat())) > 0.9999f && near(t.localScale(), Vec3(1)) &&
           std::abs(t.localPosition().x) < 1.2f && t.localPosition().y < 0.4f;
}

// The parameter is the button that leaves the end-of-run panel: home, or straight into another
// run.
class AfterACrash : public FirstRuns, public testing::WithParamInterface<const char*> {};

TEST_P(AfterACrash, TheDogStandsInTheMenuAndInTheNextRun) {
    // Out of reach for a short run; a new best would lock PLAY until it had been presented.
    presetInts = {{"Settings.BestScore", 100000}};  // no record to present
    startGame();
    ASSERT_TRUE(standing(gm()));
    playUntilTheCrash();
    // Shows that standing() can tell a fallen dog, without which the checks below would mean
    // little.
    ASSERT_FALSE(standing(gm())) << "the crash throws the dog over";
    collectAndWaitForTheWayOn();
    ASSERT_TRUE(tap(GetParam()));
    stepSeconds(0.5f);
    EXPECT_EQ(gm().state, State::MainMenu);
    EXPECT_TRUE(standing(gm())) << "back in the menu";
    // From home the player starts the next run by hand; after the return button it starts by
    // itself, and tapping PLAY would fail because it is hidden.
    if (std::string(GetParam()) == "homeBtn") {
        ASSERT_TRUE(tap("playButton"));
    }
    stepSeconds(gm().customDog()->presentTime + 0.2f);
    ASSERT_EQ(gm().state, State::Play);
    // Each frame of the first half second is looked at, so a single frame in the fallen pose is
    // enough to fail.
    for (int i = 0; i < 30; ++i) {
        step();
        ASSERT_TRUE(standing(gm())) << "running, frame " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(HomeOrAgain, AfterACrash, testing::Values("homeBtn", "returnBtn"));

TEST_F(FirstRuns, TheDogStandsUpAgainWhenItLeavesTheStore) {
    buyTutorialDone();
    startGame();
    ASSERT_TRUE(tap("upgradeStoreButton"));
    // Gives the dog time to sit down, so that there is a pose to get out of.
    stepSeconds(1.5f);
    ASSERT_FALSE(standing(gm())) << "the dog sits in the store";
    pressKey("escape");
    ASSERT_EQ(gm().state, State::MainMenu);
    stepSeconds(0.5f);
    EXPECT_TRUE(standing(gm()));
}

TEST_F(FirstRuns, ANewBestIsPresentedEvenWhenThePlayerComesHomeEarlyFromAReturnRun) {
    // With a lesson still leading in the menu the record would wait for it, as the last test
    // shows.
    presetLessonsDone();
    startGame();
    playUntilTheCrash();
    ASSERT_TRUE(gm().needShowBestScoreAnim) << "the first run is a new best";
    collectAndWaitForTheWayOn();
    ASSERT_TRUE(tap("returnBtn"));
    stepSeconds(gm().customDog()->presentTime + 0.2f);
    ASSERT_EQ(gm().state, State::Play);
    // Home inside the return run's first second, while it still counts as a return run.
    ASSERT_TRUE(tap("pauseBtn"));
    // The mark of a return run may still be up on this arrival, and it must not keep the record
    // from being presented: PLAY does not answer until it is.
    ASSERT_TRUE(tap("pauseHomeBtn"));
    ASSERT_EQ(gm().state, State::MainMenu);
    // Covers the dog's present time and the number's flight to the board.
    stepSeconds(4.0f);
    EXPECT_FALSE(gm().needShowBestScoreAnim) << "the record is presented in the menu";
    ASSERT_TRUE(shown(cm().bestScoreValue));
    EXPECT_EQ(cm().bestScoreValue->text(), std::to_string(saved().bestScore())) << "the board shows the saved best";
    EXPECT_TRUE(tap("playButton"));
    EXPECT_EQ(gm().state, State::Play) << "PLAY answers";
}

TEST_F(FirstRuns, ANewBestWaitsWhileAMenuLessonLeadsThePlayer) {
    presetInts = {{"Tutorial.MovementIsComplete", 1}, {"Tutorial.CrossroadIsComplete", 1}};
    startGame();
    // Raised after the arrival in the menu, so the presentation has to look at the lessons when
    // its time comes.
    gm().needShowBestScoreAnim = true;  // as a record in the run that ended the movement lesson
    // The same wait in which the test above sees its record presented, so the flag still being up
    // is a matter of the lesson, not of time.
    stepSeconds(4.0f);
    ASSERT_EQ(TutorialManager::instance()->openHint(), "cyberboxClick") << "the box lesson points the way";
    EXPECT_TRUE(gm().needShowBestScoreAnim) << "the record waits for the lessons";
    EXPECT_FALSE(cm().playButton->interactable()) << "and the play button looks locked meanwhile";
}

}  // namespace
}  // namespace lh
