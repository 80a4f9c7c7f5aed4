// The pause panel and the settings screen in the real scene: leaving the pause, the sound and
// music switches, what a run left through the pause leaves behind, the test-only reset button,
// the privacy page and the credits.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "game/GameFixture.h"
#include "game/PausePanelController.h"
#include "game/SettingsCanvasController.h"
#include "game/TimeManager.h"
#include "platform/Analytics.h"
#include "platform/App.h"
#include "platform/Log.h"
#include "progress/ScoreManager.h"

namespace lh {
namespace {

// Shared steps for the pause and settings tests. startRun has to come before pauseRun, and the
// game must have been started before either, which each test does itself so that it can preset
// saved values first. A failed ASSERT inside these helpers ends the helper and not the test.
class PausePanelTest : public GameFixture {
protected:
    float timeScale() { return engine().time().timeScale(); }
    SettingsCanvasController& settingsScreen() { return *cm().settingsCanvasController; }
    PausePanelController& panel() { return *cm().pausePanel->getComponent<PausePanelController>(); }

    void startRun() {
        ASSERT_TRUE(press("playButton"));
        // The Play state does not come at once with the press; the wait covers the time before it.
        stepSeconds(1.5f);
        ASSERT_EQ(gm().state, GameManager::State::Play);
    }
    void pauseRun() {
        ASSERT_TRUE(press("pauseBtn"));
        ASSERT_TRUE(shown(cm().pausePanel));
        ASSERT_EQ(timeScale(), 0);
    }
    // Looks through every event logged since the engine started, so a GameOver from an earlier run
    // in the same test would count too.
    bool gameOverReported() {
        for (const auto& e : engine().analytics().events())
            if (e.name == "GameOver") return true;
        return false;
    }
};

TEST_F(PausePanelTest, PlayAfterAPauseInSlowMotionResumesAtNormalSpeed) {
    presetLessonsDone();  // no movement lesson slows the run down
    startGame();
    startRun();
    TimeManager::instance()->doSlowMotion();
    step();
    // Makes sure slow motion really was on when the pause came, or the rest would prove nothing.
    ASSERT_LT(timeScale(), 0.5f);
    pauseRun();
    EXPECT_FALSE(shown(cm().pauseButton));

    ASSERT_TRUE(press("pausePlayBtn"));
    EXPECT_FALSE(shown(cm().pausePanel));
    EXPECT_TRUE(shown(cm().pauseButton));
    EXPECT_EQ(timeScale(), 1);
    // Long enough to notice slow motion carrying on: 2 s into its easing the scale would be about
    // 0.45, not 1.
    stepSeconds(2);
    EXPECT_EQ(timeScale(), 1) << "slow motion does not come back after the pause";
}

// The parameter is the name of the button that leaves the pause, so the same checks run once for
// home and once for restart.
class LeaveThroughPause : public PausePanelTest, public testing::WithParamInterface<const char*> {};

TEST_P(LeaveThroughPause, RecordsNothingOfTheRun) {
    // Chosen so that anything recorded would show: 12 coins banked would make 52, a score of 900
    // would replace the best of 300, and a counted run would make 5.
    presetInts = {{"Settings.Coins", 40}, {"Settings.BestScore", 300}, {"Settings.RunCount", 4}};
    startGame();
    startRun();
    ScoreManager::instance->setCurCoins(12);
    ScoreManager::instance->setCurScore(900);
    pauseRun();

    ASSERT_TRUE(press(GetParam()));
    EXPECT_EQ(timeScale(), 1);
    EXPECT_FALSE(shown(cm().pausePanel));
    // Gives anything recorded with a delay time to arrive before the saved values are read.
    stepSeconds(4);
    EXPECT_EQ(saved().runCount(), 4);
    EXPECT_EQ(saved().bestScore(), 300);
    EXPECT_EQ(saved().coins(), 40);
    EXPECT_FALSE(gameOverReported());
    EXPECT_FALSE(shown(cm().scoreCanvasObject));
}

INSTANTIATE_TEST_SUITE_P(Ways, LeaveThroughPause, testing::Values("pauseHomeBtn", "pauseRestartBtn"));

TEST_F(PausePanelTest, RestartFromThePauseStartsANewRun) {
    startGame();
    startRun();
    pauseRun();
    ASSERT_TRUE(press("pauseRestartBtn"));
    // The new run first goes through the dog's presentation, so the wait is taken from the game
    // manager, with half a second to spare.
    stepSeconds(gm().dogPresentTime() + 0.5f);
    EXPECT_EQ(gm().state, GameManager::State::Play);
    // Counts the first run and the restarted one, unlike the saved run count, which the test above
    // sees unchanged after a restart.
    EXPECT_EQ(gm().runNum, 2);
}

TEST_F(PausePanelTest, SwitchesSaveTheFlagAndShowItAndTheNextOpeningReadsItBack) {
    startGame();
    startRun();
    pauseRun();
    // The pause panel has no icons of its own to compare with: its images show the sprites held by
    // the settings screen.
    SettingsCanvasController& icons = settingsScreen();
    Image* sound = panel().soundButtonImage;
    Image* music = panel().musicButtonImage;
    ASSERT_EQ(sound->sprite, icons.soundIconOn) << "a new player has sound on";
    ASSERT_EQ(music->sprite, icons.musicIconOn);

    ASSERT_TRUE(press("pauseSoundBtn"));
    EXPECT_FALSE(saved().soundOn());
    EXPECT_EQ(sound->sprite, icons.soundIconOff);
    ASSERT_TRUE(press("pauseMusicBtn"));
    EXPECT_FALSE(saved().musicOn());
    EXPECT_EQ(music->sprite, icons.musicIconOff);
    // A second press turns sound back on, so the switch is seen to work both ways and music alone
    // stays off.
    ASSERT_TRUE(press("pauseSoundBtn"));
    EXPECT_TRUE(saved().soundOn());
    EXPECT_EQ(sound->sprite, icons.soundIconOn);

    ASSERT_TRUE(press("pausePlayBtn"));
    // Written past the switch, so the icon is out of date until the panel opens again. The check
    // after pauseRun passes only if opening reads the flags anew.
    saved().setMusicOn(1);  // changed elsewhere while the panel was closed
    pauseRun();
    EXPECT_EQ(music->sprite, icons.musicIconOn);
    EXPECT_EQ(sound->sprite, icons.soundIconOn);
}

TEST_F(PausePanelTest, SettingsSwitchesFollowTheSavedFlags) {
    // Only sound is preset; music keeps its default of on, which shows that each icon follows its
    // own flag.
    presetInts = {{"Settings.SoundOn", 0}};
    startGame();
    gm().gotoSettings();
    step();
    SettingsCanvasController& sc = settingsScreen();
    EXPECT_EQ(sc.soundButtonImage->sprite, sc.soundIconOff);
    EXPECT_EQ(sc.musicButtonImage->sprite, sc.musicIconOn);
    ASSERT_TRUE(press("soundBtn"));
    EXPECT_TRUE(saved().soundOn());
    EXPECT_EQ(sc.soundButtonImage->sprite, sc.soundIconOn);
    ASSERT_TRUE(press("musicBtn"));
    EXPECT_FALSE(saved().musicOn());
    EXPECT_EQ(sc.musicButtonImage->sprite, sc.musicIconOff);

    const auto& log = engine().log().lines();
    // rfind with position 0 can match only at the start of the line, so this asks whether some
    // line begins with the prefix, whatever follows it.
    EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                            [](const std::string& l) { return l.rfind("player settings = ", 0) == 0; }));
}

class ResetButton : public PausePanelTest, public testing::WithParamInterface<bool> {};

TEST_P(ResetButton, ShowsOnlyInTestMode) {
    startGame();
    // Set after the start but before the settings open, so the button has to follow the flag as it
    // is at the opening.
    saved().testMode = GetParam();
    gm().gotoSettings();
    step();
    EXPECT_EQ(shown(settingsScreen().resetButton), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Modes, ResetButton, testing::Bool());

TEST_F(PausePanelTest, CreditsHideTheWayBackUntilThePlayerComesBackFromThem) {
    startGame();
    gm().gotoSettings();
    step();
    ASSERT_TRUE(shown(cm().backButton));
    ASSERT_TRUE(press("creditsBtn"));
    EXPECT_FALSE(shown(cm().backButton));
    // The same key leaves the settings at the end of this test, so the difference comes from the
    // credits being open.
    pressKey("escape");
    EXPECT_EQ(gm().state, GameManager::State::Settings) << "Escape does nothing while the credits show";

    ASSERT_TRUE(press("creditsBackBtn"));
    EXPECT_TRUE(shown(cm().backButton));
    pressKey("escape");
    EXPECT_EQ(gm().state, GameManager::State::MainMenu);
}

TEST_F(PausePanelTest, TheCreditsShowOverTheSettingsControlsAndOnlyTheirOwnBackAnswers) {
    startGame();
    ASSERT_TRUE(tap("settingsButton"));
    // Remembered while the button can still be reached; once the credits are open, placeOf finds
    // nothing for it.
    const std::optional<Vec2> creditsPlace = placeOf("creditsBtn");
    ASSERT_TRUE(creditsPlace);
    ASSERT_TRUE(tap("creditsBtn"));
    for (const char* control : {"creditsBtn", "soundBtn", "musicBtn", "privacyBtn"})
        EXPECT_FALSE(placeOf(control)) << control << " shows over the credits";
    // What lies under the CREDITS button's place now is the credits panel itself.
    GameObject* under = engine().ui().hitTest(engine().ui().screenToCanvas(*creditsPlace));
    ASSERT_NE(under, nullptr);
    EXPECT_EQ(under->name(), "creditsBack");
    // The sound flag and the list of opened pages are the witnesses: a tap that fell through the
    // credits to the sound switch or the privacy button would change one of them.
    const bool soundOn = saved().soundOn();
    tapAt(*creditsPlace);
    tapAt(*placeOf("creditsBack"));
    EXPECT_EQ(saved().soundOn(), soundOn);
    EXPECT_TRUE(engine().app().openedUrls().empty());

    // The press has to succeed here, which also shows that the two taps on the panel did not close
    // the credits.
    ASSERT_TRUE(tap("creditsBackBtn"));
    EXPECT_TRUE(placeOf("creditsBtn"));
    EXPECT_TRUE(shown(cm().backButton));
    EXPECT_FALSE(placeOf("creditsBack"));
}

TEST_F(PausePanelTest, PrivacyOpensThePolicyPage) {
    startGame();
    gm().gotoSettings();
    step();
    ASSERT_TRUE(press("privacyBtn"));
    const auto& urls = engine().app().openedUrls();
    // Exactly one page, so a press that opened it twice would fail too.
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0], engine().app().privacyPolicyUrl());
}

}  // namespace
}  // namespace lh
