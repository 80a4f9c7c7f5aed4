// The desktop frontend's entry point: opens the window, then runs the session's engine one
// frame per display refresh, drawing the scene and its interface, playing the mixer's output
// and feeding the pointer and keys. The game code is the same as headless; only this differs.
#pragma once

#include <string>

#include "platform/Function.h"

namespace lh {

class Engine;
class GameSession;

struct WindowOptions {
    int width = 720, height = 1280;  // portrait, like the phone layout
    bool fullscreen = false;
    std::string screenshotPath;  // PNG of the last frame, written after the loop ends
    bool vsync = true;
};

// Runs until the window closes, the game quits, or `beforeFrame` returns false (it runs before
// every tick and may feed scripted input). Returns the process exit code: 0, or non-zero when
// there is no display or the screenshot could not be written.
int runWindowed(GameSession& session, const WindowOptions& opts, lh::Function<bool(Engine&)> beforeFrame);

// A window can be opened here (a display is set and answers). Tests skip the window otherwise.
bool displayAvailable();

}  // namespace lh
