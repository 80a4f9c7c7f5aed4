#include "dog/SwipeController.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/Focus.h"
#include "platform/Input.h"
#include "platform/Ui.h"

namespace lh {

namespace {
using D = Swipe::Direction;
int index(D d) {
    return static_cast<int>(d);
}
}  // namespace

void SwipeController::setEnableDirection(bool up, bool right, bool down, bool left) {
    swipeUpEnabled = up;
    swipeRightEnabled = right;
    swipeDownEnabled = down;
    swipeLeftEnabled = left;
}

bool SwipeController::directionEnabled(D d) const {
    switch (d) {
        case D::Left:
            return swipeLeftEnabled;
        case D::Right:
            return swipeRightEnabled;
        case D::Up:
            return swipeUpEnabled;
        case D::Down:
            return swipeDownEnabled;
    }
    return false;
}

Vec2 SwipeController::touchPosition() const {
    return engine().input().pointerPosition();
}
bool SwipeController::touchBegan() const {
    return engine().input().pointerPressed();
}
bool SwipeController::touchEnded() const {
    return engine().input().pointerReleased();
}
bool SwipeController::getTouch() const {
    return engine().input().pointerHeld();
}

void SwipeController::start() {
    swipeLeftEnabled = swipeRightEnabled = swipeUpEnabled = swipeDownEnabled = true;
    clickEnabled = true;
}

void SwipeController::keySwipe(D d) {
    // A key's swipe has flags of its own: a finger's press being tracked carries on.
    Swipe::Flags flags{};
    flags[index(d)] = true;
    raise(flags);
}

void SwipeController::update() {
    Input& in = engine().input();
    using A = Input::Action;
    // The keys' and gamepad's swipes and tap are not pointer gestures: the interface under the
    // pointer does not hold them back. While the game runs they are the run's, not the menus'
    // focus (the pause panel, at time scale 0, is steered by them).
    if (engine().time().timeScale() > 0) {
        engine().ui().focus().claimDirections();
        if (in.actionDown(A::Left)) keySwipe(D::Left);
        if (in.actionDown(A::Right)) keySwipe(D::Right);
        if (in.actionDown(A::Up)) keySwipe(D::Up);
        if (in.actionDown(A::Down)) keySwipe(D::Down);
        if (in.actionDown(A::Tap)) raise(Swipe::Flags{});
    }

    // No press, hold or release: no gesture, and no need to ask what is under the pointer.
    if (!touchBegan() && !touchEnded() && !getTouch()) return;
    if (engine().ui().isPointerOverElement()) return;

    if (touchBegan()) {
        startTouch = touchPosition();
        touchMoved = true;
    }
    // Released within the threshold: a tap. A press and release that both fall in one frame
    // (a quick click at a low frame rate) is a tap too, rather than a press left dangling.
    if (touchEnded() && touchMoved && (!touchBegan() || !getTouch())) {
        sendSwipe();
        touchMoved = false;
    }

    swipeDelta = Vec2(0);
    if (touchMoved && getTouch()) swipeDelta = touchPosition() - startTouch;
    if (!(glm::length(swipeDelta) > kSwipeThreshold)) return;

    const float dx = swipeDelta.x;
    const float dy = swipeDelta.y;
    // Horizontal only when strictly larger: an equal diagonal counts as vertical.
    if (std::fabs(dx) > std::fabs(dy)) {
        if (dx < 0) swipe[index(D::Left)] = true;
        if (dx > 0) swipe[index(D::Right)] = true;
    } else {
        if (dy < 0) swipe[index(D::Down)] = true;
        if (dy > 0) swipe[index(D::Up)] = true;
    }
    sendSwipe();
}

void SwipeController::sendSwipe() {
    // Listeners get a copy, so that one of them sending again cannot change what the later
    // ones see.
    raise(swipe);
    reset();
}

void SwipeController::raise(Swipe::Flags flags) {
    for (int i = 0; i < 4; ++i)
        if (!directionEnabled(static_cast<D>(i))) flags[i] = false;
    const bool any = flags[0] || flags[1] || flags[2] || flags[3];
    if (any) {
        moveEvent.raise(flags);
    } else if (clickEnabled) {
        const Vec2 pos = touchPosition();
        clickEvent.raise(pos);
    }
}

void SwipeController::reset() {
    swipeDelta = Vec2(0);
    startTouch = Vec2(0);
    touchMoved = false;
    swipe.fill(false);
}

}  // namespace lh
