/*
 * Turns each SDL event into queued input, an action for the caller, or nothing, and keeps the
 * state that makes the stream consistent: which source is steering, where the pointer last was and
 * which gamepads are open. Mouse positions go through fromWindow while finger positions are scaled
 * directly, and both end in pushPointer. A gamepad takes two steps: handle reports PadAdded with a
 * device index, and its buttons and stick are ignored until padOpened registers the instance id.
 * Key and pad events carry the last pointer position.
 */
#include "frontend/EventMapper.h"

#include <cctype>
#include <cstring>

namespace lh {

EventMapper::EventMapper() {
    // A frame with more than 256 events still works: the vector grows and keeps the larger
    // capacity.
    m_queue.reserve(256);
}

void EventMapper::setWindowSize(int windowW, int windowH, int drawableW, int drawableH) {
    // Window sizes of zero or less become 1 because fromWindow divides by them. A drawable size of
    // zero or less falls back to the window's, a pixel ratio of 1.
    m_windowW = windowW > 0 ? windowW : 1;
    m_windowH = windowH > 0 ? windowH : 1;
    m_drawableW = drawableW > 0 ? drawableW : m_windowW;
    m_drawableH = drawableH > 0 ? drawableH : m_windowH;
}

// With a 720 × 1280 window and a 1440 × 2560 drawable, a click at (100, 200) is scaled by 2 and
// flipped to (200, 2560 - 400) = (200, 2160).
Vec2 EventMapper::fromWindow(float x, float y) const {
    const float sx = static_cast<float>(m_drawableW) / static_cast<float>(m_windowW);
    const float sy = static_cast<float>(m_drawableH) / static_cast<float>(m_windowH);
    // SDL counts rows from the top; the game's screen has y upward.
    return Vec2(x * sx, static_cast<float>(m_drawableH) - y * sy);
}

// The down flag changes together with the queued event, so pointerDown() agrees with the newest
// press or release in the stream. Moves leave it alone, so a hovering mouse can report moves
// without a press.
void EventMapper::pushPointer(InputEvent::Kind kind, Vec2 at) {
    InputEvent ev{kind, at, {}};
    m_queue.push_back(ev);
    m_pointer = at;
    if (kind == InputEvent::Kind::PointerDown) m_pointerDown = true;
    if (kind == InputEvent::Kind::PointerUp) m_pointerDown = false;
}

void EventMapper::pushKey(InputEvent::Kind kind, const char* name) {
    InputEvent ev{kind, m_pointer, {}};
    // The key array starts zeroed and its last byte is not written, so the name stays terminated;
    // a longer name would be cut.
    std::strncpy(ev.key.data(), name, ev.key.size() - 1);
    m_queue.push_back(ev);
}

void EventMapper::padOpened(SDL_JoystickID id) {
    // Registering the same id twice would count the pad twice and queue a second PadConnected.
    // When every slot is taken the new pad is not registered, and its later events are ignored.
    if (pad(id)) return;
    for (Pad& p : m_pads)
        if (p.id < 0) {
            p = Pad{id, 0, 0};
            ++m_padCount;
            InputEvent ev{InputEvent::Kind::PadConnected, m_pointer, {}};
            m_queue.push_back(ev);
            return;
        }
}

EventMapper::Pad* EventMapper::pad(SDL_JoystickID id) {
    // An id of -1 marks a free slot, so a negative id must not match one.
    if (id < 0) return nullptr;
    for (Pad& p : m_pads)
        if (p.id == id) return &p;
    return nullptr;
}

// `state` is the pad's own stickX or stickY and is updated in place. Values of 17000, 12000 and
// 7000 in turn queue a PadDown, then nothing because 12000 lies between the two thresholds, then a
// PadUp.
void EventMapper::stickAxis(Pad&, int& state, Sint16 value, const char* negative, const char* positive) {
    // Pushed past half way counts; it lets go only well inside that, so a stick held near the
    // line does not chatter.
    int want = state;
    if (value <= -kStickPress) want = -1;
    else if (value >= kStickPress) want = 1;
    else if (value > -kStickRelease && value < kStickRelease) want = 0;
    if (want == state) return;
    using K = InputEvent::Kind;
    // The old direction is released before the new one is pressed. A stick thrown from -20000 to
    // 20000 in one event gives PadUp "stickleft", then PadDown "stickright", so opposite
    // directions are not held together.
    if (state < 0) pushKey(K::PadUp, negative);
    if (state > 0) pushKey(K::PadUp, positive);
    if (want < 0) pushKey(K::PadDown, negative);
    if (want > 0) pushKey(K::PadDown, positive);
    state = want;
}

EventMapper::Action EventMapper::handle(const SDL_Event& e) {
    using K = InputEvent::Kind;
    switch (e.type) {
        case SDL_QUIT:
            return Action::Quit;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    return Action::FocusLost;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    return Action::FocusGained;
                // SDL can send both events for one resize, so the caller may get Resized twice in
                // a row.
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    return Action::Resized;
                case SDL_WINDOWEVENT_CLOSE:
                    return Action::Quit;
                default:
                    return Action::None;
            }
        case SDL_MOUSEBUTTONDOWN:
            // Touches also arrive as synthetic mouse events; the finger events carry them.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || m_fingerActive)
                return Action::None;
            // From here until the button lifts, new fingers are refused, so the two sources cannot
            // interleave their presses.
            m_mouseActive = true;
            pushPointer(K::PointerDown,
                        fromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            return Action::None;
        // A release counts only when its press was accepted. A click ignored because a finger was
        // steering therefore leaves no stray PointerUp.
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !m_mouseActive)
                return Action::None;
            m_mouseActive = false;
            pushPointer(K::PointerUp,
                        fromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            return Action::None;
        case SDL_MOUSEMOTION:
            // Moves pass with no button held, so hovering is reported, but not while a finger
            // steers.
            if (e.motion.which == SDL_TOUCH_MOUSEID || m_fingerActive) return Action::None;
            pushPointer(K::PointerMove,
                        fromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            return Action::None;
        case SDL_FINGERDOWN:
            // Only the first finger down steers; a second one is ignored until the first lifts.
            if (m_fingerActive || m_mouseActive) return Action::None;
            m_fingerActive = true;
            m_finger = e.tfinger.fingerId;
            // Finger coordinates run from 0 to 1 with y from the top, so they need no window size:
            // y = 0.25 on a 1280-pixel drawable becomes 960.
            pushPointer(K::PointerDown, Vec2(e.tfinger.x * static_cast<float>(m_drawableW),
                                             (1.0f - e.tfinger.y) * static_cast<float>(m_drawableH)));
            return Action::None;
        case SDL_FINGERMOTION:
            if (!m_fingerActive || e.tfinger.fingerId != m_finger) return Action::None;
            pushPointer(K::PointerMove, Vec2(e.tfinger.x * static_cast<float>(m_drawableW),
                                             (1.0f - e.tfinger.y) * static_cast<float>(m_drawableH)));
            return Action::None;
        case SDL_FINGERUP:
            if (!m_fingerActive || e.tfinger.fingerId != m_finger) return Action::None;
            // Another finger still on the glass does not take over; steering resumes with a new
            // press.
            m_fingerActive = false;
            pushPointer(K::PointerUp, Vec2(e.tfinger.x * static_cast<float>(m_drawableW),
                                           (1.0f - e.tfinger.y) * static_cast<float>(m_drawableH)));
            return Action::None;
        case SDL_CONTROLLERDEVICEADDED:
            // SDL gives a device index here but an instance id in the later events of the same
            // pad, which is why padOpened has to supply the id. The next add or removal overwrites
            // this value, so read padDevice() before handling another event.
            m_padDevice = e.cdevice.which;
            return Action::PadAdded;
        case SDL_CONTROLLERDEVICEREMOVED: {
            // A pad that was not registered holds nothing and has no slot to free, so its removal
            // is ignored.
            Pad* p = pad(e.cdevice.which);
            if (!p) return Action::None;
            // Whatever the stick held is let go; the game releases the buttons itself.
            if (p->stickX < 0) pushKey(K::PadUp, "stickleft");
            if (p->stickX > 0) pushKey(K::PadUp, "stickright");
            if (p->stickY < 0) pushKey(K::PadUp, "stickup");
            if (p->stickY > 0) pushKey(K::PadUp, "stickdown");
            *p = Pad{};
            --m_padCount;
            // Queued after the stick's releases, so the reader sees the directions let go before
            // the pad disappears.
            InputEvent ev{K::PadDisconnected, m_pointer, {}};
            m_queue.push_back(ev);
            m_padDevice = e.cdevice.which;
            return Action::PadRemoved;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            if (!pad(e.cbutton.which)) return Action::None;
            const char* name = padButtonName(e.cbutton.button);
            // Buttons are passed on without being remembered, unlike the stick, so a removal here
            // can release only the stick's names.
            if (name) pushKey(e.type == SDL_CONTROLLERBUTTONDOWN ? K::PadDown : K::PadUp, name);
            return Action::None;
        }
        case SDL_CONTROLLERAXISMOTION: {
            Pad* p = pad(e.caxis.which);
            if (!p) return Action::None;
            // SDL's stick y grows downward.
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                stickAxis(*p, p->stickX, e.caxis.value, "stickleft", "stickright");
            else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                stickAxis(*p, p->stickY, e.caxis.value, "stickup", "stickdown");
            return Action::None;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat is dropped: a held key gives one KeyDown and later one KeyUp.
            if (e.key.repeat) return Action::None;
            const char* name = keyName(e.key.keysym.sym);
            if (!name) return Action::None;
            // F11 acts on the window: its press becomes an action and its release is swallowed, so
            // neither reaches the queue.
            if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11) return Action::ToggleFullscreen;
            if (e.key.keysym.sym == SDLK_F11) return Action::None;
            pushKey(e.type == SDL_KEYDOWN ? K::KeyDown : K::KeyUp, name);
            return Action::None;
        }
        default:
            return Action::None;
    }
}

// Works on keycodes, so letters follow the keyboard layout, not the key's position. Keys that
// share a name, such as both shifts, cannot be told apart by the game.
const char* EventMapper::keyName(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
            return "escape";
        case SDLK_AC_BACK:
            return "escape";  // the phone's back button
        case SDLK_SPACE:
            return "space";
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return "enter";
        case SDLK_TAB:
            return "tab";
        case SDLK_BACKSPACE:
            return "backspace";
        case SDLK_LEFT:
            return "left";
        case SDLK_RIGHT:
            return "right";
        case SDLK_UP:
            return "up";
        case SDLK_DOWN:
            return "down";
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return "shift";
        case SDLK_PAUSE:
            return "pause";
        default:
            break;
    }
    static const char* const letters[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                                          "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"};
    static const char* const digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    static const char* const fkeys[] = {"f1", "f2", "f3", "f4",  "f5",  "f6",
                                        "f7", "f8", "f9", "f10", "f11", "f12"};
    // SDL numbers letters and digits by their ASCII codes and F1 to F12 consecutively, so a
    // subtraction gives the table index: SDLK_F3 - SDLK_F1 is 2, which is "f3".
    if (key >= SDLK_a && key <= SDLK_z) return letters[key - SDLK_a];
    if (key >= SDLK_0 && key <= SDLK_9) return digits[key - SDLK_0];
    if (key >= SDLK_F1 && key <= SDLK_F12) return fkeys[key - SDLK_F1];
    return nullptr;
}

}  // namespace lh

namespace lh {

// Some names are also key names ("a", "left"), so a reader needs the event's kind to tell a pad
// button from a key. The stick's names are distinct from the d-pad's.
const char* EventMapper::padButtonName(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return "a";
        case SDL_CONTROLLER_BUTTON_B: return "b";
        case SDL_CONTROLLER_BUTTON_X: return "x";
        case SDL_CONTROLLER_BUTTON_Y: return "y";
        case SDL_CONTROLLER_BUTTON_BACK: return "back";
        case SDL_CONTROLLER_BUTTON_START: return "start";
        case SDL_CONTROLLER_BUTTON_GUIDE: return "guide";
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return "lb";
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "rb";
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return "up";
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "down";
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "left";
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "right";
        default: return nullptr;
    }
}

}  // namespace lh
