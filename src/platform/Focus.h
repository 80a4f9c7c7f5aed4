// The keyboard and gamepad focus: one control at a time that Enter (or Space, or the gamepad's
// A) presses, moved in screen order by Tab / Shift+Tab and across the screen by the arrows (or
// the d-pad and left stick). It serves every screen without code of its own: the controls are
// the buttons a finger could press at their centre (active, interactable, on a live screen
// canvas, not covered by a window or a panel) and the scene objects that carry a FocusTarget.
// When the focused control can no longer act, the focus moves on in the same frame: back to the
// last control that had it and can act again (a closed window returns it), else to a button
// marked focusFirst, else to the first control in reading order; the key that arrives then only
// shows the ring. The engine runs process() right after the pointer (frame step 1); the
// frontend draws the ring around rect() while visible().
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/Component.h"
#include "platform/Function.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Ui.h"

namespace lh {

class Button;
class Collider;
class Engine;
class EventSystem;
class GameObject;

// Makes a scene object with a contact volume (a device on a stand, the cyber box) a control the
// focus can land on; adding the component is all a screen needs to do. A press runs onPress, or
// with no actions taps the primary pointer at the volume's centre as a finger would (so the
// object's ObjectClicker, or whatever reads the pointer, acts as usual). With onStep set, left
// and right while it has the focus call it with -1 or +1 instead of moving the focus (a rotor
// turned by dragging). It can take the focus while its object is active, its volume is live
// and (partly) on the screen, and at the middle of the part that shows the main camera's ray
// meets the volume first (or at all, with throughOthers) and no interface element lies over it.
class FocusTarget final : public Component {
public:
    ~FocusTarget() override;

    std::vector<Callback> onPress;
    Function<void(int)> onStep;
    // The object's own guard, for one whose pointer code ignores taps at times (a panel open
    // over a screen that does not cover it): while it answers false the focus leaves it alone.
    Function<bool()> canAct;
    // For an object whose own pointer code asks only whether the ray meets its volume, not
    // whether it meets it first: other volumes in front of it do not keep the focus away.
    bool throughOthers = false;

    static const std::vector<FocusTarget*>& live();

protected:
    void onEnable() override;
    void onDisable() override;
};

class Focus {
public:
    enum class Move { Next, Previous, Left, Right, Up, Down };

    Focus(Engine& engine, EventSystem& ui);

    // Frame step 1, after the pointer: reads Tab, Shift+Tab, Enter and the Left / Right / Up /
    // Down / Tap actions. A pointer press hides the ring; the first key after that only shows
    // where the focus is. While the run claims the directions and the tap (claimDirections),
    // only Tab, Shift+Tab and Enter reach the focus.
    void process();

    // The run's swipe recogniser calls this in each frame it steers by the arrows and the tap
    // action; the claim holds for that frame and the next.
    void claimDirections();
    bool directionsClaimed() const;

    // The control with the focus, kept valid: null when nothing on screen can take it.
    GameObject* current();
    // The control with the focus if it can still take it, else null; changes nothing.
    GameObject* peek() const;
    bool visible() const { return m_visible; }
    // Where the ring goes, in reference pixels of the screen canvas; none when the focused
    // control can no longer act (the next frame moves it on).
    std::optional<Rect> rect() const;

    // What the keys do, for callers that steer the focus themselves (tests, tools).
    void move(Move m);
    void press();
    void show() { m_visible = true; }

    struct Control {
        GameObject* object = nullptr;
        Button* button = nullptr;
        FocusTarget* target = nullptr;
        Rect rect;           // reference pixels
        Vec2 screen{0, 0};   // a target's pressing point, screen pixels
    };
    // Every control that can take the focus now, in reading order (rows top to bottom, left to
    // right within a row). The list is reused by the next call.
    const std::vector<Control>& controls();

private:
    std::optional<Control> check(GameObject* obj) const;
    std::optional<Control> checkButton(Button& b) const;
    std::optional<Control> checkTarget(FocusTarget& t) const;
    void gather();
    void setCurrent(GameObject* obj);
    void replaceLost();
    void pressControl(const Control& c);

    static constexpr int kHistory = 4;
    static constexpr std::uint64_t kProvisionalFrames = 30;
    Engine& m_engine;
    EventSystem& m_ui;
    std::vector<Control> m_controls;
    Weak<GameObject> m_current;
    std::array<Weak<GameObject>, kHistory> m_history{};  // most recent first
    bool m_visible = false;
    std::uint64_t m_provisionalUntil = 0;  // frame until which a first-in-order pick may yield
    std::uint64_t m_claimFrame = 0;
    bool m_claimed = false;
    // A target pressed by tapping the pointer: the release follows on the next frame.
    bool m_releasePending = false;
    std::uint64_t m_tapFrame = 0;
    Vec2 m_tapAt{0, 0};
};

}  // namespace lh
