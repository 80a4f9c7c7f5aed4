// The autoplay bot: a player that never tires of the game (until a long run wears it down). It
// plays through the same input as a person, a frame at a time: swipes and taps are pointer
// events exactly as an input script's `swipe` and `tap` make them, buttons and scene objects are
// pressed through the pointer by their names, like `click`. It looks at the screen to decide: the
// road ahead in a run (AutoplaySight, AutoplayPilot), the end-of-run panel, the info windows, the
// lessons' hints and the menus, where it buys what it can afford. Its skill is a reaction time in
// frames: new things on the screen are noticed that late, and its timing wanders by half of it
// either way, more as a run goes on. It reports each run and a summary as JSON lines, and checks
// the save after every run.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/AutoplayPilot.h"
#include "app/AutoplaySight.h"
#include "app/Script.h"
#include "app/ScriptPlayer.h"
#include "content/DogContent.h"
#include "game/GameManager.h"
#include "platform/Random.h"

namespace lh {

class Engine;

struct AutoplayOptions {
    static constexpr int kBeginnerFrames = 20;  // a third of a second: new to the game
    static constexpr int kExpertFrames = 6;     // a tenth of a second
    static constexpr int kMaxReactionFrames = 120;

    long long runs = 1;  // runs to play; 0 plays on until the program is stopped
    int reactionFrames = kExpertFrames;
    std::uint32_t seed = 1;  // the bot's own choices; the game's generator is left alone
    // Rewarded videos: in the window the video waits for a person to close it, so the demo
    // leaves them alone.
    bool videos = true;
    // Seconds of a run after which the bot's timing has wandered twice as far as at its start.
    float fatigueSeconds = 90;
    std::string contentDir;  // the dogs' moves and catalogue; empty: the installed data
};

class Autoplay {
public:
    // Run lines and the summary go to `out`, one JSON object a line.
    Autoplay(AutoplayOptions options, std::ostream& out);

    // False when the content could not be read (error() says why).
    bool ready() const { return m_error.empty(); }
    const std::string& error() const { return m_error; }

    // Before each frame: looks at the screen and queues this frame's input. False once the runs
    // asked for are over, or when the bot finds itself stuck (failed()).
    bool beforeFrame(Engine& engine);
    bool failed() const { return m_stuck; }

    // The last line: runs, mean and best score, coins earned, crashes by cause.
    void printSummary();

    struct Run {
        long long number = 0;
        std::string dog;
        int score = 0;
        int coins = 0;
        std::vector<std::string> crashes;  // what ended it, the first crash first
        bool continued = false;
        bool doubled = false;
        double seconds = 0;  // game time from the start to the last crash
        long long frames = 0;
        // Live scene objects at the quietest frame of the menu before it, and pooled copies as it
        // began.
        int objects = 0;
        int pooled = 0;
    };
    const std::vector<Run>& runs() const { return m_runs; }
    // Faults found in the save or the scene after a run ("after run 12: the wallet is -5").
    const std::vector<std::string>& faults() const { return m_faults; }
    // The scene's live objects and the pools' copies after the first kWarmUpRuns runs and
    // after the later ones (-1 where there are none yet). A floor of live objects that rises
    // by more than kObjectSlack, or pools that grow by more than kPoolSlack, is a fault.
    struct Counts {
        int warmUpLeast = -1, warmUpMost = 0, warmUpPooled = 0;
        int laterLeast = -1, laterMost = 0, laterPooled = 0;
    };
    Counts counts() const;
    static constexpr int kWarmUpRuns = 20;
    static constexpr int kObjectSlack = 32;
    static constexpr int kPoolSlack = 8;

private:
    enum class Task { None, Device, Dog, Box };

    void startGesture(Engine& e, const Script& s);
    bool startClick(Engine& e, const std::string& name);
    bool startAnswer(Engine& e, const char* answer);
    void think(int frames) { m_wait = std::max(m_wait, frames); }
    int menuPause() const;

    void watchRun(Engine& e);
    void steer(Engine& e);
    bool answerWindow(Engine& e);
    bool followHint(Engine& e);
    void onPanel(Engine& e);
    void onMenu(Engine& e);
    void onStore(Engine& e);
    void onPetShop(Engine& e);
    void onCyberBox(Engine& e);
    void finishRun(Engine& e);
    std::string crashCause() const;
    void checkSave(Engine& e, long long run);
    void countObjects(long long run);
    bool pickShopping(Engine& e);

    AutoplayOptions m_options;
    std::ostream& m_out;
    std::string m_error;
    DogContent m_dogs;
    AutoplayPilot m_pilot;
    Random m_random;

    std::array<std::optional<Script>, 5> m_swipes;  // left, right, up, down, tap
    std::optional<Script> m_click;                  // the last click or answer
    std::optional<ScriptPlayer> m_gesture;
    AutoplayPilot::Move m_second = AutoplayPilot::Move::None;  // the second swipe of a double
    int m_wait = 0;                                            // frames to think before acting

    AutoplaySight m_sight;
    AutoplaySight m_lastSight;  // the road a frame ago: what the dog ran into
    AutoplayPilot::Noticed m_noticed{};
    struct Seen {
        std::uint64_t id = 0;
        long long frame = 0;
        bool now = false;
    };
    std::array<Seen, 2 * AutoplaySight::kMaxHurdles> m_seen{};
    int m_seenCount = 0;

    long long m_frame = 0;
    // The run under way.
    bool m_inRun = false;      // steering is on in a run
    bool m_runOpen = false;    // a run has started and not been reported
    Run m_run;
    double m_runStart = 0;     // game time the road started
    double m_runMoving = 0;    // game time of the run so far, continued parts included
    double m_lastGameTime = 0;
    bool m_panelDecided = false;
    bool m_panelContinue = false;
    bool m_panelDouble = false;
    bool m_panelAgain = false;
    bool m_pauseSeen = false;   // the pause panel is up and has been noticed
    long long m_homeFrame = 0;  // the frame the panel's home button was last not yet shown
    int m_crashCoins = 0;  // run coins at the last crash, which the panel collects
    // Menus.
    std::string m_hintSeen;
    long long m_hintFrame = 0;
    Task m_task = Task::None;
    PlayerSettings::Device m_taskSlot = PlayerSettings::Device::Helmet;
    int m_taskIndex = -1;
    PlayerSettings::Dog m_taskDog = PlayerSettings::Dog::Bulldog;
    int m_taskSteps = 0;
    bool m_menuChecked = false;  // the shops have been considered on this visit to the menu
    GameManager::State m_lastState = GameManager::State::Undefined;
    long long m_screenFrame = 0;    // frame the screen last changed
    long long m_progressFrame = 0;  // frame of the last change or press
    bool m_stuck = false;

    std::vector<Run> m_runs;
    std::map<std::string, int> m_causes;
    long long m_coinsEarned = 0;
    long long m_panels = 0;          // end-of-run panels the runs so far have shown
    long long m_firstRunCount = -1;  // the saved run count before the first of them
    std::vector<std::string> m_faults;
    bool m_objectsGrew = false, m_poolsGrew = false;  // reported once
    int m_menuLeast = std::numeric_limits<int>::max();  // live objects, fewest in the menu since the last run
    bool m_done = false;
};

}  // namespace lh
