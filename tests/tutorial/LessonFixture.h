// A new player's game in the real scene, played through the input queue as a finger would:
// swipes and taps at the screen's centre, clicks on a control where the screen shows it (the
// same point an input script's `click NAME` presses). Helpers read the lessons' state.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/ScriptPlayer.h"
#include "dog/DogController.h"
#include "dog/SwipeController.h"
#include "game/GameFixture.h"
#include "game/TimeManager.h"
#include "platform/Input.h"
#include "progress/ScoreManager.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/TutorialWindow.h"

namespace lh {

// A folder for a save that outlives one game, removed with the test.
struct SaveFolder {
    std::string path;
    SaveFolder() {
        char tmpl[] = "/tmp/lh-lessons-XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~SaveFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

class LessonFixture : public GameFixture {
protected:
    TutorialManager& lessons() { return *TutorialManager::instance(); }
    SwipeController& swipes() { return *SwipeController::instance(); }
    DogController& dog() { return *gm().dog; }
    int score() { return ScoreManager::instance->curScore; }
    float timeScale() { return engine().time().timeScale(); }
    bool slowPaused() { return TimeManager::instance()->slowPauseIsActive; }
    std::string hint() { return lessons().openHint(); }
    bool live() { return swipes().enabled(); }
    int wallet() { return saved().coins(); }
    bool allDirections(bool on) {
        const SwipeController& s = swipes();
        return s.swipeLeftEnabled == on && s.swipeRightEnabled == on && s.swipeUpEnabled == on &&
               s.swipeDownEnabled == on;
    }
    // Listeners of the swipe event besides the dog's own.
    std::size_t lessonListeners() { return swipes().moveEvent.size() - 1; }

    bool answerRed() { return answer("RedButton"); }

    // Steps until `done` holds, for at most `seconds` of real time; true when it came to hold.
    bool stepUntil(const std::function<bool()>& done, float seconds) {
        const int frames = static_cast<int>(seconds * 60.0f);
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            step();
        }
        return done();
    }
    bool waitForHint(const std::string& trigger, float seconds = 20) {
        return stepUntil([&] { return hint() == trigger; }, seconds);
    }

    // The run ends on its own: the world creeps on in the slow pause until the dog meets the
    // obstacle it was not taught to pass.
    void waitForTheCrash() {
        ASSERT_TRUE(stepUntil([&] { return !live(); }, 60)) << "the dog crashes";
    }
    void home() {
        ASSERT_TRUE(click("homeBtn"));
        ASSERT_TRUE(stepUntil([&] { return gm().state == GameManager::State::MainMenu; }, 2));
        stepSeconds(0.5f);
    }
    // From the menu into a run; true once swipes are accepted.
    bool play() {
        // A first best score is presented on the board before the button starts a run.
        if (!stepUntil([&] { return !gm().needShowBestScoreAnim && shown(cm().playButton); }, 4))
            return false;
        if (!click("playButton")) return false;
        return stepUntil([&] { return live(); }, 3);
    }
    // The run's end, collected: waits for the panel, collects the coins, and claims every
    // achievement window that follows.
    void collectAndClaim() {
        ASSERT_TRUE(stepUntil([&] { return shown(cm().scoreCanvasObject); }, 60)) << "the run ends";
        stepSeconds(0.5f);
        ASSERT_TRUE(click("collectBtn"));
        while (stepUntil([&] { return shown(cm().homeButton) || topWindow(); }, 5) &&
               !shown(cm().homeButton)) {
            ASSERT_TRUE(answerRed());
            stepSeconds(0.5f);
        }
        ASSERT_TRUE(shown(cm().homeButton));
    }
    // The first run's three movement steps, each with the swipe it asks for.
    void playTheMovementLesson() {
        for (const char* h : {"rightMove", "upMove", "downMove"}) {
            SCOPED_TRACE(h);
            ASSERT_TRUE(waitForHint(h));
            stepSeconds(0.6f);  // the slow pause has settled
            const std::string want = h;
            if (want == "rightMove") swipeRight();
            if (want == "upMove") swipeUp();
            if (want == "downMove") swipeDown();
            ASSERT_EQ(hint(), "");
        }
    }
};

}  // namespace lh
