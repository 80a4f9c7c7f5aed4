// Turns window events into what the game reads: the primary pointer (left mouse button or the
// first touch finger, in drawable pixels with y upward) and keys by lower-case name, plus the
// window actions the loop handles itself (quit, focus lost, resize, fullscreen). No lifecycle
// calls: the frame loop feeds it every SDL event, then drains the input queue once per frame.
#pragma once

#include <SDL2/SDL.h>

#include <array>
#include <vector>

#include "platform/Math.h"

namespace lh {

class EventMapper {
public:
    struct InputEvent {
        enum class Kind { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp } kind;
        Vec2 position{0, 0};         // pointer events: drawable pixels, origin bottom-left
        std::array<char, 16> key{};  // key events: lower-case name, NUL-terminated
    };
    enum class Action { None, Quit, FocusLost, FocusGained, Resized, ToggleFullscreen };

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

    // The game's name for a key ("escape", "left", "p", "f3", "enter"), or nullptr for keys the
    // game has no use for.
    static const char* keyName(SDL_Keycode key);

private:
    Vec2 fromWindow(float x, float y) const;
    void pushPointer(InputEvent::Kind kind, Vec2 at);
    void pushKey(InputEvent::Kind kind, const char* name);

    std::vector<InputEvent> m_queue;  // reserved once; cleared each frame without freeing
    int m_windowW = 720, m_windowH = 1280;
    int m_drawableW = 720, m_drawableH = 1280;
    bool m_pointerDown = false;
    Vec2 m_pointer{0, 0};
    SDL_FingerID m_finger = 0;  // the finger acting as the pointer
    bool m_fingerActive = false;
    bool m_mouseActive = false;
};

}  // namespace lh
