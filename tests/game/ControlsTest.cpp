// The desktop's controls in the real scene: the gamepad's Start and the Pause key pause a run
// and play on, an unplugged gamepad pauses a run, B is the back button, and the player's own
// keys come back from the save.
#include <gtest/gtest.h>

#include <string>

#include "game/GameFixture.h"
#include "game/InputSettings.h"
#include "platform/Log.h"

namespace lh {
namespace {

class ControlsTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        presetLessonsDone();
    }
    void startRun() {
        ASSERT_TRUE(press("playButton"));
        stepSeconds(1.5f);
        ASSERT_EQ(gm().state, GameManager::State::Play);
    }
    void pad(const char* button) {
        engine().input().padButton(button, true);
        step();
        engine().input().padButton(button, false);
        step();
    }
    bool paused() { return shown(cm().pausePanel) && engine().time().timeScale() == 0; }
};

TEST_F(ControlsTest, StartOrThePauseKeyPausesARunAndStartPlaysOn) {
    startGame();
    pad("start");
    EXPECT_FALSE(paused()) << "nothing to pause in the menu";
    startRun();
    pad("start");
    EXPECT_TRUE(paused());
    pad("start");
    EXPECT_FALSE(paused());
    EXPECT_EQ(engine().time().timeScale(), 1);
    EXPECT_TRUE(shown(cm().pauseBtn));
    pressKey("pause");
    EXPECT_TRUE(paused());
}

TEST_F(ControlsTest, AGamepadUnpluggedDuringARunPausesIt) {
    startGame();
    engine().input().padConnection(true);
    step();
    engine().input().padConnection(false);
    step();
    EXPECT_FALSE(paused());
    EXPECT_EQ(gm().state, GameManager::State::MainMenu);
    startRun();
    engine().input().padConnection(true);
    step();
    engine().input().padConnection(false);
    step();
    EXPECT_TRUE(paused());
}

TEST_F(ControlsTest, BIsTheBackButton) {
    startGame();
    ASSERT_TRUE(press("settingsButton"));
    ASSERT_EQ(gm().state, GameManager::State::Settings);
    pad("b");
    EXPECT_EQ(gm().state, GameManager::State::MainMenu);
    pad("b");
    EXPECT_EQ(windows().size(), 1u) << "the quit window, as Escape opens it";
}

TEST_F(ControlsTest, ThePlayersKeysComeBackFromTheSaveAndUnknownOnesAreLeftOut) {
    presetStrings = {{"Input.Left", "j  h"}, {"Input.Tap", "enter x"}, {"Input.Up", ""}};
    startGame();
    const Input& in = engine().input();
    using A = Input::Action;
    EXPECT_EQ(in.boundKey(A::Left, 0), "j");
    EXPECT_EQ(in.boundKey(A::Left, 1), "h");
    EXPECT_EQ(in.boundKey(A::Tap, 0), "x") << "Enter belongs to the focus";
    EXPECT_EQ(in.boundKey(A::Up, 0), "") << "a player may leave an action without keys";
    EXPECT_EQ(in.boundKey(A::Right, 0), "right") << "an action never changed keeps its keys";
    bool logged = false;
    for (const std::string& l : engine().log().lines()) logged = logged || l.find("Input.Tap: the key 'enter'") == 0;
    EXPECT_TRUE(logged);
    EXPECT_EQ(engine().settings().getString("Input.Tap"), "enter x") << "the save itself is left alone";
    EXPECT_FALSE(engine().settings().hasKey("Input.Right"));
}

TEST_F(ControlsTest, BindingAKeyMovesItFromItsOldActionAndSavesBoth) {
    startGame();
    InputSettings& is = *InputSettings::instance();
    using A = Input::Action;
    ASSERT_TRUE(is.bind(A::Tap, 1, "a"));  // "a" was the second key of Left
    const Input& in = engine().input();
    EXPECT_EQ(in.boundKey(A::Tap, 1), "a");
    EXPECT_EQ(in.boundKey(A::Left, 1), "");
    EXPECT_EQ(engine().settings().getString("Input.Tap"), "space a");
    EXPECT_EQ(engine().settings().getString("Input.Left"), "left");
    EXPECT_FALSE(is.bind(A::Tap, 0, "escape"));
    EXPECT_FALSE(is.bind(A::Back, 0, "k")) << "Escape stays the back button";
    is.resetToDefaults();
    EXPECT_EQ(in.boundKey(A::Left, 1), "a");
    EXPECT_FALSE(engine().settings().hasKey("Input.Tap"));
}

}  // namespace
}  // namespace lh
