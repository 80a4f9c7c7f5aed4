// The primary pointer and the keyboard as the game sees them in one frame. The frontend (or a
// headless input script) queues events at any time; beginFrame() latches them at frame step 1,
// so a press and a release queued for the same frame both count. No lifecycle calls: the
// engine owns one Input and calls beginFrame() at the top of every tick.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace lh {

class Input {
public:
    Input();

    // --- event queue (frontend, input scripts); positions in screen pixels, y upward ---
    void pointerDown(const Vec2& screenPixels);
    void pointerMove(const Vec2& screenPixels);
    void pointerUp(const Vec2& screenPixels);
    // A key by name ("escape", "p", "left", "space", "f3", ...; case does not matter).
    void keyEvent(std::string_view name, bool down);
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

    // --- gyroscope: none on the desktop ---
    bool gyroSupported() const { return false; }
    bool gyroEnabled() const { return false; }
    void setGyroEnabled(bool) {}
    Quat gyroAttitude() const { return identityQuat(); }

    static constexpr float kAxisPerPixel = 0.1f;
    // Keys that can be tracked at once; more distinct names than this are ignored.
    static constexpr int kMaxKeys = 48;
    static constexpr int kMaxKeyName = 15;

private:
    struct Event {
        enum class Kind : std::uint8_t { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp };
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
    int addKeySlot(std::string_view name);

    std::vector<Event> m_queue;  // reserved; cleared each frame without freeing
    std::array<KeyState, kMaxKeys> m_keys{};
    int m_keyCount = 0;
    bool m_pressed = false;
    bool m_released = false;
    bool m_held = false;
    Vec2 m_position{0, 0};
    Vec2 m_lastFramePosition{0, 0};
    Vec2 m_delta{0, 0};
};

}  // namespace lh
