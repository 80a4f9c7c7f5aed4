// The browser's pointer and key events as the game reads them: one pointer steers (the first
// finger, pen or left mouse button down, until it lifts; others are ignored meanwhile), in the
// drawing buffer's pixels with y upward, and keys by the same lower-case names as on the
// desktop. Plain C++ fed by the page (src/frontend/web), so the mapping is tested natively.
// No lifecycle calls: the page's loop drains the queue once a frame, like the EventMapper's.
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

    // Input that arrived since the last clear(), in arrival order.
    const std::vector<InputEvent>& events() const { return m_queue; }
    void clear() { m_queue.clear(); }

    bool pointerDown() const { return m_active; }

    // The game's name for a DOM key value ("escape", "left", "p", "f3"), or nullptr.
    static const char* keyName(std::string_view domKey);

private:
    void push(InputEvent::Kind kind, double x, double y);

    std::vector<InputEvent> m_queue;  // reserved once; cleared each frame without freeing
    double m_cssW = 720, m_cssH = 1280;
    int m_bufW = 720, m_bufH = 1280;
    bool m_active = false;  // a pointer is down and steering
    int m_id = 0;           // which one
    bool m_activeIsMouse = false;
};

}  // namespace lh
