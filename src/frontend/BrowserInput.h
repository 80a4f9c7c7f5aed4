// The browser's pointer, key and gamepad input as the game reads them: one pointer steers (the
// first finger, pen or left mouse button down, until it lifts; others are ignored meanwhile),
// in the drawing buffer's pixels with y upward; keys and gamepad buttons by the same lower-case
// names as on the desktop. Plain C++ fed by the page (src/frontend/web), so the mapping is
// tested natively. No lifecycle calls: the page's loop drains the queue once a frame, like the
// EventMapper's.
#pragma once

#include <string_view>
#include <vector>

#include "frontend/InputEvent.h"

namespace lh {

class BrowserInput {
public:
    enum class Pointer { Down, Move, Up, Cancel };
    // Modifier keys held with a key; the browser keeps the combinations (reload, copy, ...).
    static constexpr unsigned kCtrl = 1, kAlt = 2, kMeta = 4;

    BrowserInput();

    // The canvas's size on the page (CSS pixels) and its drawing buffer's (pixels).
    void setCanvasSize(double cssWidth, double cssHeight, int bufferWidth, int bufferHeight);

    // A pointer event at a CSS point from the canvas's top-left corner. `button` is the DOM's
    // (0 the main button); a cancelled pointer (the browser took the gesture) lifts like an up.
    void pointer(Pointer what, int id, bool mouse, int button, double x, double y);

    // A key by its DOM `key` value. True when the page should keep the browser's default
    // (scrolling on arrows and Space, find-next on F3) from happening.
    bool key(bool down, std::string_view domKey, bool repeat, unsigned modifiers);

    // A gamepad as the page polled it this frame (the Gamepad API has no events for buttons):
    // `index` 0..kMaxPads-1, its buttons in the standard layout as bits (bit 0 the bottom face
    // button, A), and its left stick (-1..1, y downward). A pad that is not connected lets go
    // of everything it held. Changes since the last poll are queued as pad events.
    void pad(int index, bool connected, unsigned buttons, double stickX, double stickY);
    static constexpr int kMaxPads = 4;
    // The stick counts as pushed beyond half way and as let go again inside a quarter, as on the
    // desktop.
    static constexpr double kStickPress = 0.5, kStickRelease = 0.25;
    // The game's name for a button of the standard layout ("a", "start", "left" for the d-pad),
    // or nullptr.
    static const char* padButtonName(int button);

    // Input that arrived since the last clear(), in arrival order.
    const std::vector<InputEvent>& events() const { return m_queue; }
    void clear() { m_queue.clear(); }

    bool pointerDown() const { return m_active; }

    // The game's name for a DOM key value ("escape", "left", "p", "f3"), or nullptr.
    static const char* keyName(std::string_view domKey);

private:
    void push(InputEvent::Kind kind, double x, double y);
    void pushName(InputEvent::Kind kind, const char* name);
    struct Pad {
        bool connected = false;
        unsigned buttons = 0;
        int stickX = 0, stickY = 0;  // -1, 0, +1: which way the left stick is pushed
    };
    void stick(int& state, double value, const char* negative, const char* positive);
    Pad m_pads[kMaxPads];

    std::vector<InputEvent> m_queue;  // reserved once; cleared each frame without freeing
    double m_cssW = 720, m_cssH = 1280;
    int m_bufferW = 720, m_bufferH = 1280;
    bool m_active = false;  // a pointer is down and steering
    int m_id = 0;           // which one
    bool m_activeIsMouse = false;
};

}  // namespace lh
