// Turns the recogniser's events into dog commands: left and right change lane (the camera
// follows), up jumps, down ducks, a tap shoots. Lifecycle: awake() subscribes to the
// recogniser's instance, onDestroy() unsubscribes.
#pragma once

#include "dog/SwipeController.h"

namespace lh {

class MoveController : public Component {
public:
    SwipeController* swipeController = nullptr;

    void moveEvent(const Swipe::Flags& swipe);
    void clickEvent(const Vec2& pos);
    // Not raised by the recogniser; kept for a control that binds it.
    void holdEvent(const Vec2& pos);

protected:
    void awake() override;
    void onDestroy() override;

private:
    Weak<SwipeController> m_subscribed;
    Multicast<const Swipe::Flags&>::Id m_moveId = 0;
    Multicast<const Vec2&>::Id m_clickId = 0;
};

}  // namespace lh
