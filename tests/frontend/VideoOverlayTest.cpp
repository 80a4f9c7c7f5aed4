// The rewarded video in the window: what the player presses decides what the game is told.
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "frontend/EventMapper.h"
#include "frontend/InputBridge.h"
#include "frontend/VideoOverlay.h"
#include "platform/Ads.h"
#include "platform/Engine.h"
#include "platform/Input.h"

namespace lh {
namespace {

// Records what the ads service tells its listener, for the tests below to compare with what was
// pressed. An empty last means no result has arrived yet, which differs from a result of Failed or
// Skipped; finishes also catches a result delivered twice, which last alone would hide.
struct Results : AdsService::Listener {
    std::optional<AdsService::ShowResult> last;
    int finishes = 0;
    void onFinish(std::string_view, AdsService::ShowResult r) override {
        last = r;
        ++finishes;
    }
};

// Each test starts with a rewarded video already showing and the overlay at zero seconds. Time
// runs on two separate clocks: overlay.update() advances the video, engine.tick() delivers the
// notifications, so a test has to move both.
class VideoOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.ads().setListener(&results);
        engine.ads().setInteractive(true);
        engine.ads().initialize("test-game", true);
        engine.tick(1.0f / 60);
        ASSERT_TRUE(engine.ads().isReady("rewardedVideo"));
        engine.ads().show("rewardedVideo");
        // Zero seconds: the overlay takes up the video just shown without using any of its
        // countdown.
        overlay.update(0);
    }
    // The service holds a bare pointer to results, and results is destroyed before engine, so the
    // pointer is cleared while both still exist.
    void TearDown() override { engine.ads().setListener(nullptr); }
    // Presses a control and lets the notifications arrive.
    void pressAt(Vec2 p) {
        overlay.press(p, window, 1);
        // Results are read only after a few frames, since they need not arrive within the press
        // itself.
        for (int i = 0; i < 4; ++i) engine.tick(1.0f / 60);
    }

    // The order matters: overlay is built from engine.ads(), so engine has to be declared before
    // it.
    Engine engine;
    Results results;
    VideoOverlay overlay{engine.ads()};
    Vec2 window{720, 1280};
};

TEST_F(VideoOverlayTest, SkippingBeforeTheEndEarnsNothing) {
    ASSERT_TRUE(overlay.active());
    overlay.update(2);
    // Two seconds in, a press where the close control will later stand must neither finish nor
    // skip the video.
    pressAt(VideoOverlay::closeRect(window, 1).centre());  // no close control yet
    EXPECT_EQ(results.finishes, 0);
    pressAt(VideoOverlay::skipRect(window, 1).centre());
    ASSERT_TRUE(results.last.has_value());
    EXPECT_EQ(*results.last, AdsService::ShowResult::Skipped);
    EXPECT_FALSE(engine.ads().isShowing());
}

TEST_F(VideoOverlayTest, ClosingAfterTheCountdownFinishesTheVideo) {
    // The two updates land 0.1 s either side of the end, so rounding in the sum cannot decide the
    // outcome.
    overlay.update(VideoOverlay::kLength - 0.1f);
    EXPECT_FALSE(overlay.canClose());
    overlay.update(0.2f);
    EXPECT_TRUE(overlay.canClose());
    pressAt(VideoOverlay::skipRect(window, 1).centre());  // the skip control is gone
    EXPECT_EQ(results.finishes, 0);
    pressAt(VideoOverlay::closeRect(window, 1).centre());
    ASSERT_TRUE(results.last.has_value());
    EXPECT_EQ(*results.last, AdsService::ShowResult::Finished);
    EXPECT_EQ(results.finishes, 1);
}

TEST_F(VideoOverlayTest, TheBackKeySkipsAndPressesElsewhereAreSwallowed) {
    EXPECT_TRUE(overlay.press(Vec2(360, 640), window, 1));  // the game under it sees nothing
    EXPECT_EQ(results.finishes, 0);
    overlay.back();
    for (int i = 0; i < 4; ++i) engine.tick(1.0f / 60);
    ASSERT_TRUE(results.last.has_value());
    EXPECT_EQ(*results.last, AdsService::ShowResult::Skipped);
    // The overlay is updated once more after the result has arrived; from then on it is inactive
    // and press() returns false, leaving the press to the game.
    overlay.update(0.1f);
    EXPECT_FALSE(overlay.active());
    EXPECT_FALSE(overlay.press(Vec2(360, 640), window, 1));
}

TEST_F(VideoOverlayTest, TheKeysAndTheGamepadPressItsControlAndTheGameSeesNone) {
    struct Case {
        const char* what;
        SDL_Event event;
    };
    auto keyDown = [](SDL_Keycode k) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        return e;
    };
    auto padDown = [](Uint8 b) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERBUTTONDOWN;
        // The same id as padOpened(1) below, so the button belongs to a pad the mapper knows.
        e.cbutton.which = 1;
        e.cbutton.button = b;
        return e;
    };
    const Case cases[] = {{"Enter", keyDown(SDLK_RETURN)},
                          {"Space", keyDown(SDLK_SPACE)},
                          {"A", padDown(SDL_CONTROLLER_BUTTON_A)},
                          {"B", padDown(SDL_CONTROLLER_BUTTON_B)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case uses the video from SetUp; each later one starts its own, as the case
        // before ended with a skip.
        if (!overlay.active()) {
            engine.ads().show("rewardedVideo");
            overlay.update(0);
        }
        ASSERT_TRUE(overlay.active());
        // The results outlive the cases, so each is checked by the increase: 0 to 1 for Enter, 1
        // to 2 for Space.
        const int before = results.finishes;
        // A new mapper and bridge for each case, so no key or button held in the last one carries
        // over.
        EventMapper mapper;
        mapper.padOpened(1);
        mapper.handle(c.event);
        InputBridge bridge;
        bridge.feed(engine, mapper.events(), &overlay, window, 1);
        for (int i = 0; i < 4; ++i) engine.tick(1.0f / 60);
        EXPECT_EQ(results.finishes, before + 1);
        EXPECT_EQ(*results.last, AdsService::ShowResult::Skipped);
        EXPECT_FALSE(engine.input().actionHeld(Input::Action::Tap)) << "the game under it got nothing";
        EXPECT_FALSE(engine.input().key("enter"));
        overlay.update(0.1f);
    }
}

TEST(VideoOverlayScripted, AScriptedOutcomeOtherThanFinishedIsGivenAtOnce) {
    struct Case {
        AdsService::Outcome outcome;
        std::optional<AdsService::ShowResult> result;  // none: the player decides
    } cases[] = {
        {AdsService::Outcome::Failed, AdsService::ShowResult::Failed},
        {AdsService::Outcome::Skipped, AdsService::ShowResult::Skipped},
        {AdsService::Outcome::Finished, std::nullopt},
    };
    for (const Case& c : cases) {
        Engine engine;
        Results results;
        engine.ads().setListener(&results);
        engine.ads().setInteractive(true);
        engine.ads().initialize("test-game", true);
        // Set before show(), so that it applies to the video about to start.
        engine.ads().setNextOutcome(c.outcome);
        engine.tick(1.0f / 60);
        engine.ads().show("rewardedVideo");
        VideoOverlay overlay(engine.ads());
        // Four frames are about 0.07 s of video: enough for a scripted failure or skip to arrive,
        // while Finished must still have given nothing because the player has pressed nothing.
        for (int i = 0; i < 4; ++i) {
            overlay.update(1.0f / 60);
            engine.tick(1.0f / 60);
        }
        EXPECT_EQ(results.last, c.result) << AdsService::outcomeName(c.outcome);
        // Locals go in reverse order, results before engine, so the listener is detached first.
        engine.ads().setListener(nullptr);
    }
}

}  // namespace
}  // namespace lh
