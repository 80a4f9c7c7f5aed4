// A keyboard-only and a gamepad-only player go everywhere a mouse player goes: the settings
// with the sound switch, the privacy page, the credits and the controls view, the pet shop, the
// quit window, a run with its swipes, tap and pause, the end-of-run panel with collecting, the
// video that continues the run and a new run. Each plays a script through the real program
// (tests/scripts/keyboard-only.txt, gamepad-only.txt) and its dumps tell the story.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "GameProcess.h"
#include "platform/SettingsStore.h"

namespace lh {
namespace {

using nlohmann::json;

// What a dump must show: the screen, the control with the focus, and the run's state.
struct Expect {
    const char* state;
    const char* focus;
    bool paused;
    const char* lane;
};

class Players : public test::ScratchTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ScratchTest::SetUp());
        // A returning player past the lessons, so that every screen is open to them.
        std::string message;
        auto store = SettingsStore::open((m_tmp / "save").string(), message);
        ASSERT_TRUE(store) << message;
        test::markLessonsDone(*store);
    }
    std::vector<json> play(const char* script) {
        const test::ProcessResult r = test::playScript(script, m_tmp / "save", m_tmp);
        EXPECT_EQ(r.code, 0) << r.err;
        return r.states();
    }
    static void expectStory(const std::vector<json>& dumps, const std::vector<Expect>& story) {
        ASSERT_EQ(dumps.size(), story.size());
        for (std::size_t i = 0; i < story.size(); ++i) {
            const json& d = dumps[i];
            const Expect& e = story[i];
            EXPECT_EQ(d["state"], e.state) << "dump " << i + 1;
            EXPECT_EQ(d["focus"]["name"], e.focus) << "dump " << i + 1;
            EXPECT_TRUE(d["focus"]["visible"].get<bool>()) << "dump " << i + 1;
            EXPECT_EQ(d["timeScale"].get<float>() == 0, e.paused) << "dump " << i + 1;
            EXPECT_EQ(d["dog"]["lane"], e.lane) << "dump " << i + 1;
        }
    }
    // What the tour leaves behind: the switch, the page, the dog paged to, the window, the coins.
    static void expectDeeds(const std::vector<json>& dumps, std::size_t petShop, std::size_t afterQuit) {
        const json& last = dumps.back();
        EXPECT_EQ(last["saved"]["Settings.SoundOn"], 0);
        EXPECT_EQ(last["urls"].size(), 1u);
        EXPECT_EQ(dumps[petShop]["dog"]["name"], "Dachshund");
        EXPECT_TRUE(dumps[afterQuit]["windows"].empty());
        EXPECT_GT(last["saved"]["Settings.Coins"].get<int>(), 0);
        EXPECT_EQ(last["saved"]["Settings.RunCount"], 2);
        EXPECT_FALSE(last["panel"]["shown"].get<bool>()) << "a new run";
    }
};

TEST_F(Players, AKeyboardOnlyPlayerGoesEverywhere) {
    const std::vector<json> d = play("keyboard-only.txt");
    expectStory(d, {
                       {"MainMenu", "playButton", false, "Center"},
                       {"Settings", "bindLeft2", false, "Center"},  // J given to Left
                       {"MainMenu", "playButton", false, "Center"},
                       {"PetShop", "nextDogBtn", false, "Center"},
                       {"MainMenu", "petShopButton", false, "Center"},  // the quit window answered NO
                       {"Play", "pausePlayBtn", true, "Left"},
                       {"Play", "pauseBtn", false, "Left"},
                       {"Play", "collectBtn", false, "Left"},  // crashed
                       {"Play", "homeBtn", false, "Left"},     // collected
                       {"Play", "pauseBtn", false, "Left"},    // continued by the video
                       {"Play", "collectBtn", false, "Left"},
                       {"Play", "pauseBtn", false, "Center"},  // AGAIN: a new run
                   });
    if (HasFailure()) return;
    EXPECT_EQ(d[1]["saved"]["Input.Left"], "left j");
    expectDeeds(d, 3, 4);
}

TEST_F(Players, AGamepadOnlyPlayerGoesEverywhere) {
    const std::vector<json> d = play("gamepad-only.txt");
    expectStory(d, {
                       {"MainMenu", "playButton", false, "Center"},
                       {"Settings", "bindLeft1", false, "Center"},
                       {"MainMenu", "playButton", false, "Center"},
                       {"PetShop", "nextDogBtn", false, "Center"},
                       {"MainMenu", "petShopButton", false, "Center"},
                       {"Play", "pausePlayBtn", true, "Left"},  // Start
                       {"Play", "pausePlayBtn", true, "Left"},  // Start played on; pulled out, paused
                       {"Play", "collectBtn", false, "Left"},
                       {"Play", "pauseBtn", false, "Left"},
                       {"Play", "pauseBtn", false, "Center"},
                   });
    if (HasFailure()) return;
    expectDeeds(d, 3, 4);
}

}  // namespace
}  // namespace lh
