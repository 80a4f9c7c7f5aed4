// The headless loop: steps a started game session with the fixed frame time, plays the input
// script before each frame, then runs the extra frames and prints the state when asked. No
// window, no audio device; the mixer still renders every frame so the audio clock moves.
#pragma once

#include <iosfwd>
#include <optional>

namespace lh {

class Autoplay;
class GameSession;
class Script;

class HeadlessRunner {
public:
    // JSON lines go to `out`, script failures to `err`.
    HeadlessRunner(GameSession& session, std::ostream& out, std::ostream& err);

    // Plays `script` (if any), then `frames` more frames: when not given, 0 after a script and
    // 1 without one, so a bare run still starts the scene. Stops early when the game quits.
    // Returns the process exit code.
    int run(const Script* script, std::optional<long long> frames, bool stateJson);
    // Lets the autoplay bot play until its runs are over (or the game quits), prints its
    // summary, then runs `frames` more frames (default 0). A fault the bot found in the save, or
    // a screen it could not get past, makes the exit code kAutoplayFault.
    int run(Autoplay& bot, std::optional<long long> frames, bool stateJson);

private:
    GameSession& m_session;
    std::ostream& m_out;
    std::ostream& m_err;
};

}  // namespace lh
