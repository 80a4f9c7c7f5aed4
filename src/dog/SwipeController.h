// The swipe and tap recogniser of the primary pointer: a press that moves more than 50 pixels
// is a swipe (sent while the finger still moves), one released within 50 pixels is a tap.
// The keys bound to the swipe and tap actions (arrows and A/D/W/S, Space; the gamepad's d-pad,
// left stick and A) swipe and tap through the same filter, so the direction and tap switches
// bind a keyboard or gamepad player too, without disturbing a finger's press in progress. The game enables and disables the
// component as a whole. Lifecycle: awake() registers the instance, start() switches every
// direction and the tap on, update() reads the pointer and keys.
#pragma once

#include <array>
#include <cstdint>

#include "dog/Multicast.h"
#include "platform/Math.h"
#include "platform/Singleton.h"

namespace lh {

struct Swipe {
    enum class Direction : std::int32_t { Left = 0, Right = 1, Up = 2, Down = 3 };
    using Flags = std::array<bool, 4>;  // indexed by Direction
};

using MoveDelegate = Function<void(const Swipe::Flags&)>;
using ClickDelegate = Function<void(const Vec2&)>;

class SwipeController : public Singleton<SwipeController> {
public:
    static constexpr float kSwipeThreshold = 50.0f;  // screen pixels, a straight-line distance

    bool swipeLeftEnabled = true;
    bool swipeRightEnabled = true;
    bool swipeUpEnabled = true;
    bool swipeDownEnabled = true;
    bool clickEnabled = true;
    Swipe::Flags swipe{};  // the swipe being sent; all clear between sends
    Vec2 startTouch{0};
    bool touchMoved = false;  // a tracked press has not yet made a swipe
    Vec2 swipeDelta{0};
    Multicast<const Swipe::Flags&> moveEvent;
    Multicast<const Vec2&> clickEvent;

    // Note the order: up, right, down, left.
    void setEnableDirection(bool up, bool right, bool down, bool left);
    void setEnableClick(bool click) { clickEnabled = click; }

    Vec2 touchPosition() const;
    bool touchBegan() const;
    bool touchEnded() const;
    bool getTouch() const;

    // Drops switched-off directions, then raises moveEvent, or clickEvent when no flag is
    // left and taps are on; then reset().
    void sendSwipe();
    void reset();

    bool directionEnabled(Swipe::Direction d) const;

protected:
    void start() override;
    void update() override;

private:
    void keySwipe(Swipe::Direction d);
    // sendSwipe's steps 1-2 on the given flags: drops switched-off directions, then raises
    // moveEvent, or clickEvent when no flag is left and taps are on.
    void raise(Swipe::Flags flags);
};

}  // namespace lh
