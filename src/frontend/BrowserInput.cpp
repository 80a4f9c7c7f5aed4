/*
 * Translates browser pointer, keyboard and gamepad reports into InputEvents appended to m_queue in
 * arrival order. Pointer positions are scaled using the sizes from setCanvasSize(), so that must
 * be kept current. One pointer at a time owns the press, while each pad keeps its last reported
 * state, so that pad() queues only the changes between two reports.
 */
#include "frontend/BrowserInput.h"

#include <cstring>

namespace lh {

BrowserInput::BrowserInput() {
    m_queue.reserve(256);
}

// Sizes of zero or less become 1, which keeps the divisions in push() defined while the canvas has
// no layout.
void BrowserInput::setCanvasSize(double cssWidth, double cssHeight, int bufferWidth, int bufferHeight) {
    m_cssW = cssWidth > 0 ? cssWidth : 1;
    m_cssH = cssHeight > 0 ? cssHeight : 1;
    m_bufferW = bufferWidth > 0 ? bufferWidth : 1;
    m_bufferH = bufferHeight > 0 ? bufferHeight : 1;
}

void BrowserInput::push(InputEvent::Kind kind, double x, double y) {
    // The page counts rows from the top; the game's screen has y upward.
    const double px = x * m_bufferW / m_cssW;
    // With an 800 × 600 page canvas and a 1600 × 1200 buffer, a press at (200, 150) becomes x =
    // 400, y = 1200 - 300 = 900.
    const double py = m_bufferH - y * m_bufferH / m_cssH;
    InputEvent ev{kind, Vec2(static_cast<float>(px), static_cast<float>(py)), {}};
    m_queue.push_back(ev);
}

void BrowserInput::pointer(Pointer what, int id, bool mouse, int button, double x, double y) {
    using K = InputEvent::Kind;
    switch (what) {
        case Pointer::Down:
            // The first press owns the gesture until its own release: a second finger's down is
            // dropped here, and its moves and up fail the id tests below. Only a mouse's main
            // button can start one.
            if (m_active || (mouse && button != 0)) return;
            m_active = true;
            m_id = id;
            m_activeIsMouse = mouse;
            push(K::PointerDown, x, y);
            return;
        case Pointer::Move:
            // A mouse moving with nothing pressed still moves the game's pointer, as on the
            // desktop; a finger only exists while it touches.
            if ((m_active && id == m_id) || (!m_active && mouse)) push(K::PointerMove, x, y);
            return;
        case Pointer::Up:
        // A cancelled pointer queues an ordinary PointerUp, so the game is not left with a press
        // held. Cancel skips the button test below, as it ends the press whichever button is
        // reported.
        case Pointer::Cancel:
            if (!m_active || id != m_id) return;
            // Only the main button lets go of a mouse press.
            if (what == Pointer::Up && m_activeIsMouse && button != 0) return;
            m_active = false;
            push(K::PointerUp, x, y);
            return;
    }
}

void BrowserInput::pushName(InputEvent::Kind kind, const char* name) {
    InputEvent ev{kind, Vec2(0, 0), {}};
    // The copy stops one short of the array, and the array starts zeroed, so even a name that is
    // too long stays terminated.
    std::strncpy(ev.key.data(), name, ev.key.size() - 1);
    m_queue.push_back(ev);
}

// Turns one analogue axis into presses of two opposite directions; state is -1, 0 or 1.
void BrowserInput::stick(int& state, double value, const char* negative, const char* positive) {
    using K = InputEvent::Kind;
    // Between the release and press thresholds the old state stands, so a stick trembling near one
    // threshold does not send a burst of presses.
    int want = state;
    if (value <= -kStickPress)
        want = -1;
    else if (value >= kStickPress)
        want = 1;
    else if (value > -kStickRelease && value < kStickRelease)
        want = 0;
    if (want == state) return;
    // The old side is released before the new one is pressed, so a stick flicked from left to
    // right in one report never holds both.
    if (state < 0) pushName(K::PadUp, negative);
    if (state > 0) pushName(K::PadUp, positive);
    if (want < 0) pushName(K::PadDown, negative);
    if (want > 0) pushName(K::PadDown, positive);
    state = want;
}

void BrowserInput::pad(int index, bool connected, unsigned buttons, double stickX, double stickY) {
    using K = InputEvent::Kind;
    if (index < 0 || index >= kMaxPads) return;
    Pad& p = m_pads[index];
    if (!connected) {
        if (!p.connected) return;
        // Whatever it held is let go, then it is gone.
        pad(index, true, 0, 0, 0);
        p = Pad{};
        pushName(K::PadDisconnected, "");
        return;
    }
    if (!p.connected) {
        p.connected = true;
        pushName(K::PadConnected, "");
    }
    for (int b = 0; b < 32; ++b) {
        const unsigned bit = 1u << b;
        // The exclusive or leaves a bit set only where a button changed: from 0b0011 to 0b0110,
        // button 0 goes up, button 2 goes down and button 1 sends nothing.
        if ((p.buttons ^ buttons) & bit)
            if (const char* name = padButtonName(b)) pushName(buttons & bit ? K::PadDown : K::PadUp, name);
    }
    p.buttons = buttons;
    stick(p.stickX, stickX, "stickleft", "stickright");
    stick(p.stickY, stickY, "stickup", "stickdown");
}

const char* BrowserInput::padButtonName(int button) {
    // The Gamepad API's standard layout, by index.
    static const char* const names[] = {"a",     "b",     "x",    "y",     "lb",    "rb",
                                        nullptr, nullptr, "back", "start", nullptr, nullptr,
                                        "up",    "down",  "left", "right", "guide"};
    // Gaps in the table and indexes past its end both give null, and pad() then queues nothing for
    // that button.
    if (button < 0 || button >= static_cast<int>(sizeof names / sizeof names[0])) return nullptr;
    return names[button];
}

// Returns true when the browser's default action for the key should be suppressed. That is
// separate from queuing: an ordinary letter is queued yet returns false, and a repeated arrow
// queues nothing yet returns true.
bool BrowserInput::key(bool down, std::string_view domKey, bool repeat, unsigned modifiers) {
    // Ctrl+R, Ctrl+C, Alt+Left and the like belong to the browser.
    if (modifiers & (kCtrl | kAlt | kMeta)) return false;
    const char* name = keyName(domKey);
    if (!name) return false;
    if (!repeat) pushName(down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp, name);
    // Keys whose browser default would move the page or open a bar under the player.
    static const char* const kept[] = {"left", "right", "up", "down", "space", "tab", "backspace", "f3"};
    for (const char* k : kept)
        if (std::strcmp(k, name) == 0) return true;
    return false;
}

const char* BrowserInput::keyName(std::string_view k) {
    struct Named {
        std::string_view dom;
        const char* game;
    };
    static const Named named[] = {
        {"Escape", "escape"},
        {"Esc", "escape"},
        {"GoBack", "escape"},
        {"BrowserBack", "escape"},
        {" ", "space"},
        {"Spacebar", "space"},
        {"Enter", "enter"},
        {"Tab", "tab"},
        {"Backspace", "backspace"},
        {"ArrowLeft", "left"},
        {"ArrowRight", "right"},
        {"ArrowUp", "up"},
        {"ArrowDown", "down"},
        {"Left", "left"},
        {"Right", "right"},
        {"Up", "up"},
        {"Down", "down"},
    };
    // The table goes first because the space is a single character, which the one-character branch
    // below would reject.
    for (const Named& n : named)
        if (n.dom == k) return n.game;
    static const char* const letters[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                                          "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"};
    static const char* const digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    static const char* const fkeys[] = {"f1", "f2", "f3", "f4",  "f5",  "f6",
                                        "f7", "f8", "f9", "f10", "f11", "f12"};
    // Both cases of a letter give the same name, so Shift or Caps Lock does not change which key
    // the game sees.
    if (k.size() == 1) {
        const char c = k[0];
        if (c >= 'a' && c <= 'z') return letters[c - 'a'];
        if (c >= 'A' && c <= 'Z') return letters[c - 'A'];
        if (c >= '0' && c <= '9') return digits[c - '0'];
        return nullptr;
    }
    // "F12" is read as 1, then 1 * 10 + 2 = 12, giving fkeys[11]. A lone "F" was already taken as
    // a letter above.
    if (k.size() >= 2 && k.size() <= 3 && k[0] == 'F') {
        int n = 0;
        for (std::size_t i = 1; i < k.size(); ++i) {
            if (k[i] < '0' || k[i] > '9') return nullptr;
            n = n * 10 + (k[i] - '0');
        }
        // F11 is the browser's fullscreen, as F11 is the window's on the desktop.
        if (n >= 1 && n <= 12 && n != 11) return fkeys[n - 1];
    }
    return nullptr;
}

}  // namespace lh
