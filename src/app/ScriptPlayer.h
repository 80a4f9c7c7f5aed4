// Plays a checked input script into a running engine, one frame at a time. It is called before
// each frame (the headless loop, or the window loop's beforeFrame hook), queues that frame's
// pointer and key input, and carries out the commands that take no frame (ad, clock, dump) at
// once. A script line that fails while running (nothing active to click) ends the script.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>

#include "app/Script.h"
#include "platform/Math.h"

namespace lh {

class Engine;

class ScriptPlayer {
public:
    // `script` and `dumpOut` must outlive the player; dumps go to `dumpOut`, one line each.
    ScriptPlayer(const Script& script, std::ostream& dumpOut);

    // True: run one frame now, then call again. False: the script is over, finished or failed.
    bool beforeFrame(Engine& engine);

    bool finished() const { return m_next >= m_script.commands().size() && !failed(); }
    bool failed() const { return !m_error.empty(); }
    const std::string& error() const { return m_error; }  // "FILE:LINE: message"

    // Pixels a swipe travels, and the frames it takes to get there.
    static constexpr float kSwipePixels = 120;
    static constexpr int kSwipeMoveFrames = 4;

    // Where `click NAME` presses: the centre of the active interface element called NAME, else
    // the screen projection of the centre of the active object with a contact volume called
    // NAME. None when nothing active carries the name.
    static std::optional<Vec2> clickPoint(Engine& engine, const std::string& name);
    // The given button ("RedButton", ...) of the topmost open info window.
    static std::optional<Vec2> answerPoint(Engine& engine, const std::string& buttonName, std::string& why);

private:
    // Runs the current command one step; true when that step needs a frame.
    bool stepCommand(Engine& engine, const ScriptCommand& cmd);
    void nextCommand();
    bool fail(const ScriptCommand& cmd, const std::string& message);

    const Script& m_script;
    std::ostream& m_out;
    std::size_t m_next = 0;  // current command
    int m_phase = 0;         // step within the current command
    double m_waitUntil = 0;  // real time, s
    long long m_framesLeft = 0;
    Vec2 m_at{0, 0};  // pointer position of a click or swipe
    std::string m_error;
};

}  // namespace lh
