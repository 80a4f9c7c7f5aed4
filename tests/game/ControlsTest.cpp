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

// Steps a whole game session through simulated gamepad and keyboard input and reads the outcome
// from the managers, the engine's input and the settings store. Saved values have to be preset
// before startGame(), which each test calls, directly or through openPanel(), before sending
// input. From the main menu, startRun() leads into play, while openPanel() leads through the
// settings to the key panel. Input takes effect only as frames are stepped, so the helpers step
// after what they send and the checks come after that.
class ControlsTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        presetLessonsDone();
    }
    void startRun() {
        ASSERT_TRUE(press("playButton"));
        // The state is checked only after 1.5 seconds of game time, since the press alone does not
        // have to reach Play at once.
        stepSeconds(1.5f);
        ASSERT_EQ(gm().state, GameManager::State::Play);
    }
    // Press and release each get their own step, so the game sees the button down in one frame and
    // up in a later one. Calling this twice therefore makes two separate presses.
    void pad(const char* button) {
        engine().input().padButton(button, true);
        step();
        engine().input().padButton(button, false);
        step();
    }
    // Both signs must hold, so a false result can still mean that one of them is present. A test
    // that needs time running again checks the time scale as well.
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
    EXPECT_TRUE(shown(cm().pauseButton));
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
    // The menu part left the gamepad unplugged, so it is connected again to make the next removal
    // a real change.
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
    // From "j  h", two spaces apart, slot 0 gets j and slot 1 gets h, with no gap between them.
    // From "enter x" the refused key is dropped and x moves up to slot 0.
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
    // Comparing find() with 0 accepts only a line that begins with this text.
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
    // The save joins the keys in slot order: space in slot 0 and a in slot 1 give "space a". Left,
    // its second slot now empty, is saved as "left".
    EXPECT_EQ(engine().settings().getString("Input.Tap"), "space a");
    EXPECT_EQ(engine().settings().getString("Input.Left"), "left");
    EXPECT_FALSE(is.bind(A::Tap, 0, "escape"));
    EXPECT_FALSE(is.bind(A::Back, 0, "k")) << "Escape stays the back button";
    // Resetting removes the saved entry instead of writing the default keys into it.
    is.resetToDefaults();
    EXPECT_EQ(in.boundKey(A::Left, 1), "a");
    EXPECT_FALSE(engine().settings().hasKey("Input.Tap"));
}

class ControlsPanelTest : public ControlsTest {
protected:
    void openPanel() {
        startGame();
        ASSERT_TRUE(press("settingsButton"));
        ASSERT_TRUE(press("controlsBtn"));
        panel = engine().scene().find("controlsPanel");
        ASSERT_TRUE(shown(panel));
    }
    // A missing button gives "?", so the comparison fails with readable text instead of following
    // a null pointer. The label is a child named after the button: bindTap1 holds bindTap1Text.
    std::string caption(const char* button) {
        GameObject* b = engine().scene().find(button);
        return b ? b->findChild(std::string(button) + "Text")->getComponent<Text>()->text() : "?";
    }
    std::string hint() { return engine().scene().find("controlsHint")->getComponent<Text>()->text(); }
    GameObject* panel = nullptr;
};

TEST_F(ControlsPanelTest, AKeyButtonTakesTheNextKeyAndTheSaveKeepsIt) {
    openPanel();
    EXPECT_FALSE(shown(cm().backButton)) << "the way out is the panel's own back button, as for the credits";
    EXPECT_EQ(caption("bindTap1"), "SPACE");
    EXPECT_EQ(caption("bindTap2"), "-");
    ASSERT_TRUE(press("bindTap2"));
    EXPECT_EQ(caption("bindTap2"), "...");
    pressKey("f");
    EXPECT_EQ(caption("bindTap2"), "F");
    EXPECT_EQ(engine().settings().getString("Input.Tap"), "space f");
    // Escape keeps the key; Backspace leaves the place empty.
    ASSERT_TRUE(press("bindLeft1"));
    pressKey("escape");
    EXPECT_EQ(caption("bindLeft1"), "LEFT");
    EXPECT_EQ(gm().state, GameManager::State::Settings) << "the caught Escape is not the back button";
    ASSERT_TRUE(press("bindLeft2"));
    // Slot 1 of Left holds a by default, so this removes a real key.
    pressKey("backspace");
    EXPECT_EQ(caption("bindLeft2"), "-");
    EXPECT_EQ(engine().settings().getString("Input.Left"), "left");
    // A key of the game's own is refused with a word why.
    ASSERT_TRUE(press("bindUp1"));
    pressKey("tab");
    EXPECT_EQ(caption("bindUp1"), "UP");
    EXPECT_NE(hint().find("TAB belongs to the game"), std::string::npos) << hint();
    ASSERT_TRUE(press("controlsDefaultsBtn"));
    EXPECT_EQ(caption("bindTap2"), "-");
    EXPECT_FALSE(engine().settings().hasKey("Input.Tap"));
    ASSERT_TRUE(press("controlsBackBtn"));
    EXPECT_FALSE(shown(panel));
    EXPECT_TRUE(shown(cm().backButton));
}

TEST_F(ControlsPanelTest, LeavingWhileAKeyIsAwaitedGivesTheKeyboardBack) {
    openPanel();
    ASSERT_TRUE(press("bindRight1"));
    EXPECT_TRUE(engine().input().capturing());
    ASSERT_TRUE(press("controlsBackBtn"));
    EXPECT_FALSE(engine().input().capturing());
    ASSERT_TRUE(press("controlsBtn"));
    ASSERT_TRUE(press("bindRight1"));
    // This leaves without the panel's own back button, so the capture has to end by another route.
    gm().gotoMainMenu();  // the screen goes away under it
    step();
    EXPECT_FALSE(engine().input().capturing());
    // A capture still running would swallow this Escape and no window would open.
    pressKey("escape");
    EXPECT_EQ(windows().size(), 1u) << "Escape is the back button again";
}

}  // namespace
}  // namespace lh
