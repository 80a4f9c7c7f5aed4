// Turns window events into what the game reads: the primary pointer (left mouse button or the
// first touch finger, in drawable pixels with y upward), keys by lower-case name and gamepad
// buttons by name (SDL's game controller layout; the left stick pushed past half way reads as
// the buttons "stickleft" ... "stickdown"), plus the window actions the loop handles itself
// (quit, focus lost, resize, fullscreen, a gamepad to open or close). No lifecycle calls: the
// frame loop feeds it every SDL event, then drains the input queue once per frame.
#pragma once

#include <SDL2/SDL.h>

#include <array>
#include <vector>

#include "frontend/InputEvent.h"
#include "platform/Math.h"

namespace lh {

class EventMapper {
public:
    using InputEvent = lh::InputEvent;
    enum class Action { None, Quit, FocusLost, FocusGained, Resized, ToggleFullscreen, PadAdded, PadRemoved };

    EventMapper();

    // Window size in SDL's window coordinates and in drawable pixels (they differ on high-DPI
    // screens); pointer positions are converted to drawable pixels.
    void setWindowSize(int windowW, int windowH, int drawableW, int drawableH);

    // Maps one event; input it carries is appended to the queue.
    Action handle(const SDL_Event& e);

    // Input that arrived since the last clear(), in arrival order.
    const std::vector<InputEvent>& events() const { return m_queue; }
    // Call once the frame has taken the events.
    void clear() { m_queue.clear(); }

    bool pointerDown() const { return m_pointerDown; }
    Vec2 pointerPosition() const { return m_pointer; }

    // After Action::PadAdded: the device index to open. After Action::PadRemoved: the instance
    // id of the gamepad to close.
    int padDevice() const { return m_padDevice; }
    // The frontend opened the gamepad with this instance id; its buttons count from now on.
    void padOpened(SDL_JoystickID id);
    int padsOpen() const { return m_padCount; }

    // The game's name for a key ("escape", "left", "p", "f3", "enter"), or nullptr for keys the
    // game has no use for.
    static const char* keyName(SDL_Keycode key);
    // The game's name for a gamepad button ("a", "b", "start", "left" for the d-pad), or nullptr.
    static const char* padButtonName(Uint8 button);

    // The stick counts as pushed beyond this (of 32767), and as let go again below kStickRelease.
    static constexpr int kStickPress = 16000;
    static constexpr int kStickRelease = 8000;

private:
    Vec2 fromWindow(float x, float y) const;
    void pushPointer(InputEvent::Kind kind, Vec2 at);
    void pushKey(InputEvent::Kind kind, const char* name);
    struct Pad {
        SDL_JoystickID id = -1;
        int stickX = 0, stickY = 0;  // -1, 0, +1: which way the left stick is pushed
    };
    Pad* pad(SDL_JoystickID id);
    void stickAxis(Pad& p, int& state, Sint16 value, const char* negative, const char* positive);

    std::vector<InputEvent> m_queue;  // reserved once; cleared each frame without freeing
    int m_windowW = 720, m_windowH = 1280;
    int m_drawableW = 720, m_drawableH = 1280;
    bool m_pointerDown = false;
    Vec2 m_pointer{0, 0};
    SDL_FingerID m_finger = 0;  // the finger acting as the pointer
    bool m_fingerActive = false;
    bool m_mouseActive = false;
    static constexpr int kMaxPads = 4;
    std::array<Pad, kMaxPads> m_pads{};
    int m_padCount = 0;
    int m_padDevice = -1;
};

}  // namespace lh
