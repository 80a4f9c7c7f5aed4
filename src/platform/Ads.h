// The local rewarded-video service. show() starts a "video" whose notifications (start, then
// finish with its result) reach the listener through pump(), in frame step 4 of later frames.
// Headless, the result is what setNextOutcome() says; with setInteractive(true) the frontend
// plays the video and reports the player's choice through finishShowing().
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Handle.h"

namespace lh {

class Engine;

class AdsService {
public:
    enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };
    // How the next videos end; Unavailable means none is ready.
    enum class Outcome { Finished, Skipped, Failed, Unavailable };

    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void onReady(std::string_view /*placement*/) {}
        virtual void onError(std::string_view /*message*/) {}
        virtual void onStart(std::string_view /*placement*/) {}
        virtual void onFinish(std::string_view placement, ShowResult result) = 0;
    };

    explicit AdsService(Engine& engine);

    bool isSupported() const { return m_supported; }
    void setSupported(bool s) { m_supported = s; }
    // Ready notifications for the known placements follow on the next pump().
    void initialize(std::string_view gameId, bool testMode);
    bool isInitialized() const { return m_initialized; }
    const std::string& gameId() const { return m_gameId; }
    bool testMode() const { return m_testMode; }
    void addPlacement(std::string_view placement);

    // One listener; nullptr detaches. A listener that is also a scene component is dropped
    // once it is destroyed, so a notification never reaches a dead manager.
    void setListener(Listener* listener);

    // A video can be shown: initialised, a video available and none showing.
    bool isReady(std::string_view placement) const;
    // Starts a video. When none is ready the listener gets an error and a Failed finish.
    void show(std::string_view placement);

    void setNextOutcome(Outcome o) { m_outcome = o; }
    Outcome nextOutcome() const { return m_outcome; }
    static const char* outcomeName(Outcome o);

    // The frontend plays the video and decides the result (windowed runs).
    void setInteractive(bool i) { m_interactive = i; }
    bool interactive() const { return m_interactive; }
    bool isShowing() const { return m_showing; }
    const std::string& showingPlacement() const { return m_placement; }
    void finishShowing(ShowResult result);

    // Delivers notifications that are due; called by the engine in frame step 4.
    void pump();

    int shownCount() const { return m_shownCount; }

private:
    struct Note {
        enum class Kind { Ready, Error, Start, Finish } kind;
        std::string text;
        ShowResult result = ShowResult::Failed;
        std::uint64_t dueFrame = 0;
        bool endsShowing = false;  // the finish of the video on screen, not of a refused show
    };
    void post(Note::Kind kind, std::string_view text, ShowResult result, std::uint64_t delayFrames,
              bool endsShowing = false);
    std::uint64_t frame() const;

    Engine& m_engine;
    Listener* m_listener = nullptr;
    Weak<Object> m_listenerObject;  // set when the listener is an Object
    bool m_listenerIsObject = false;
    std::vector<Note> m_pending;
    std::vector<Note> m_delivering;
    std::vector<std::string> m_placements{"rewardedVideo"};
    std::string m_gameId;
    std::string m_placement;
    Outcome m_outcome = Outcome::Finished;
    bool m_supported = true;
    bool m_initialized = false;
    bool m_testMode = false;
    bool m_interactive = false;
    bool m_showing = false;
    bool m_finishPosted = false;  // finishShowing() counts once per video
    int m_shownCount = 0;
};

}  // namespace lh
