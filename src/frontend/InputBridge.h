// Hands the window's input to the engine each frame (the pointer and keys the EventMapper, or
// the browser's BrowserInput, collected) and carries out the frontend's own keys: F3 switches
// the frame-time display (the game's FpsDisplay widget when the scene has one).
// Losing the window's focus during a run presses the pause button, as a phone pauses when the
// app goes to the background. No lifecycle calls; the frame loop calls it around each tick.
#pragma once

#include <vector>

#include "frontend/InputEvent.h"
#include "platform/Math.h"

namespace lh {

class Engine;
class FrameRenderer;
class VideoOverlay;

class InputBridge {
public:
    // Queues this frame's pointer, key and gamepad events into the engine's input; while a
    // rewarded video plays, the pointer and the keys that press its control (Escape, Enter,
    // Space, the gamepad's A and B) go to it instead.
    void feed(Engine& engine, const std::vector<InputEvent>& events, VideoOverlay* video, Vec2 window,
              float uiScale);
    // Lets go of held input and presses the pause button (see pressPauseButton).
    bool onFocusLost(Engine& engine);
    // Runs the click of the object "pauseBtn" when it is active and interactable (it is only
    // so during a run); true if it did.
    static bool pressPauseButton(Engine& engine);
    void afterTick(Engine& engine, FrameRenderer& renderer);

private:
    bool m_f3 = false;  // F3 pressed this frame
    bool m_videoWasUp = false;
};

}  // namespace lh
