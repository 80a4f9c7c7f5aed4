// The primary pointer, the keyboard and the gamepads as the game sees them in one frame. The
// frontend (or a headless input script) queues events at any time; beginFrame() latches them at
// frame step 1, so a press and a release queued for the same frame both count. Gamepad buttons
// are keys named "pad.<button>"; the game's actions (swipe left, tap, back, ...) are read through
// bindings to keys and buttons, which the player may change. No lifecycle calls: the engine owns
// one Input and calls beginFrame() at the top of every tick.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace lh {

class Input {
public:
    Input();

    // A key name asked for every frame. Its slot is found once and kept (slots are never
    // reused); a name no key has had yet is compared again only after a new key arrives.
    class KeyName {
    public:
        constexpr explicit KeyName(std::string_view n) : name(n) {}
        const std::string_view name;

    private:
        friend class Input;
        mutable std::uint64_t m_input = 0;  // the Input the slot below belongs to
        mutable int m_slot = -1;
        mutable int m_keysSeen = 0;
    };

    // --- event queue (frontend, input scripts); positions in screen pixels, y upward ---
    void pointerDown(const Vec2& screenPixels);
    void pointerMove(const Vec2& screenPixels);
    void pointerUp(const Vec2& screenPixels);
    // A key by name ("escape", "p", "left", "space", "f3", ...; case does not matter).
    void keyEvent(std::string_view name, bool down);
    // A gamepad button by name ("a", "b", "start", "left" for the d-pad, "stickleft" for the
    // left stick pushed left, ...; see isPadButton), read as the key "pad.<button>".
    void padButton(std::string_view button, bool down);
    // A gamepad came or went. When the last one goes, its held buttons read as released.
    void padConnection(bool connected);
    // Drops the queue and releases everything held (the window lost focus): held keys and a
    // held pointer read as released in the next frame.
    void releaseAll();

    // Frame step 1: this frame's pressed / released flags come from the events queued since.
    void beginFrame();

    // --- the primary pointer (first touch, or the left mouse button) ---
    bool pointerPressed() const { return m_pressed; }    // went down this frame
    bool pointerReleased() const { return m_released; }  // went up this frame
    bool pointerHeld() const { return m_held; }          // down at the end of the queued events
    Vec2 pointerPosition() const { return m_position; }  // last known, screen pixels, y up
    // Movement of the pointer since the previous frame, in screen pixels.
    Vec2 pointerDelta() const { return m_delta; }
    // The horizontal "mouse axis" drag controls read: pixels moved this frame × 0.1, so a drag
    // of 10 pixels reads 1 whatever the frame rate.
    float pointerAxisX() const { return m_delta.x * kAxisPerPixel; }
    float pointerAxisY() const { return m_delta.y * kAxisPerPixel; }

    // --- keys by name; unknown names read as never pressed ---
    bool keyDown(std::string_view name) const;  // went down this frame
    bool keyUp(std::string_view name) const;    // went up this frame
    bool key(std::string_view name) const;      // held
    bool keyDown(const KeyName& key) const;
    bool keyUp(const KeyName& key) const;
    bool key(const KeyName& key) const;

    // --- gamepads ---
    int padsConnected() const { return m_pads; }
    // A gamepad went away this frame.
    bool padDisconnected() const { return m_padLost; }
    static bool isPadButton(std::string_view button);

    // --- actions: what a key or button means to the game ---
    enum class Action : std::uint8_t { Left, Right, Up, Down, Tap, Back, Pause };
    static constexpr int kActionCount = 7;
    static constexpr int kKeysPerAction = 2;
    // "Left", "Right", "Up", "Down", "Tap", "Back", "Pause".
    static const char* actionName(Action a);
    static std::optional<Action> actionFromName(std::string_view name);
    // Actions whose keys the player may change (Back stays on Escape, the phone's back button).
    static bool isRemappable(Action a) { return a != Action::Back; }
    // Keys that belong to something else and cannot be given to an action: Escape, Tab, Enter,
    // Backspace, Shift, the window's F3 and F11, and the debug keys P, R and T.
    static bool isReservedKey(std::string_view key);

    // One of the action's keys went down this frame (a keyboard key or its gamepad button).
    bool actionDown(Action a) const;
    bool actionHeld(Action a) const;
    // The action's keyboard key in place `index` (0 or 1), "" when none.
    std::string_view boundKey(Action a, int index) const;
    // Puts `key` in place `index` of the action ("" clears it); false when the key cannot be
    // tracked. The gamepad's buttons of an action are fixed.
    bool bindKey(Action a, int index, std::string_view key);
    // The keys every action starts with (docs/CONTROLS.md lists them).
    void resetBindings();
    static std::string_view defaultKey(Action a, int index);

    // --- key capture, for remapping: while on, the first key or button that goes down in a
    // frame is reported here and no key reads as pressed that frame ---
    void setCapture(bool on) { m_capture = on; }
    bool capturing() const { return m_capture; }
    // The key caught this frame ("pad.b" for a gamepad button), "" when none.
    std::string_view capturedKey() const;

    // --- gyroscope: none on the desktop ---
    bool gyroSupported() const { return false; }
    bool gyroEnabled() const { return false; }
    void setGyroEnabled(bool) {}
    Quat gyroAttitude() const { return identityQuat(); }

    static constexpr float kAxisPerPixel = 0.1f;
    // Keys that can be tracked at once; more distinct names than this are ignored.
    static constexpr int kMaxKeys = 96;
    static constexpr int kMaxKeyName = 15;

private:
    struct Event {
        enum class Kind : std::uint8_t { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp, PadOn, PadOff };
        Kind kind;
        Vec2 position;
        int key;  // key slot for key events
    };
    struct KeyState {
        std::array<char, kMaxKeyName + 1> name{};
        bool held = false;
        bool down = false;
        bool up = false;
    };

    int keySlot(std::string_view name) const;  // -1 when unknown
    int keySlot(const KeyName& key) const;
    int addKeySlot(std::string_view name);
    int slotFor(std::string_view name);  // finds or adds; -1 when full
    bool slotDown(int slot) const { return slot >= 0 && m_keys[slot].down; }
    bool slotHeld(int slot) const { return slot >= 0 && m_keys[slot].held; }

    static constexpr int kPadPerAction = 2;
    struct Binding {
        std::array<std::int16_t, kKeysPerAction> keys{-1, -1};
        std::array<std::int16_t, kPadPerAction> pad{-1, -1};
    };
    std::array<Binding, kActionCount> m_bindings{};
    int m_pads = 0;
    bool m_padLost = false;
    bool m_capture = false;
    int m_captured = -1;

    std::vector<Event> m_queue;  // reserved; cleared each frame without freeing
    std::array<KeyState, kMaxKeys> m_keys{};
    int m_keyCount = 0;
    // Tells this Input's key slots from another's; a copy counts as another.
    struct Serial {
        std::uint64_t value = next();
        Serial() = default;
        Serial(const Serial&) {}
        Serial& operator=(const Serial&) { return *this; }
        static std::uint64_t next() {
            static std::uint64_t last = 0;
            return ++last;
        }
    };
    Serial m_serial;
    bool m_pressed = false;
    bool m_released = false;
    bool m_held = false;
    Vec2 m_position{0, 0};
    Vec2 m_lastFramePosition{0, 0};
    Vec2 m_delta{0, 0};
};

}  // namespace lh
