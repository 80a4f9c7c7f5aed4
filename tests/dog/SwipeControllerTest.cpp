// The recogniser seen from a finger and a keyboard: what each gesture raises, and when.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "dog/SwipeController.h"
#include "platform/Engine.h"
#include "platform/Focus.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Scene.h"
#include "platform/Ui.h"

namespace lh {
namespace {

using D = Swipe::Direction;
// Feeds pointer, key and gamepad events to a bare engine and records what SwipeController raises
// from them. The fixture subscribes to both of its events and keeps each swipe in moves and each
// tap in clicks; a test queues input, ticks a frame so that the controller sees it, and compares
// the lists. The table tests share one controller between rows, so each row clears the lists and
// has to end with the finger or key released. The last test checks Multicast by itself, without an
// engine.
constexpr float kFrame = 1.0f / 60.0f;
// Gestures are given as offsets from this point. It also has to lie on the button in
// APressOverTheInterfaceIsNotTracked, or those presses would be tracked.
const Vec2 kStart(360, 640);

// Everything is on by default, so an empty {} in a table row switches nothing off. The field order
// matters to rows that list the values one by one.
struct Switches {
    bool left = true, right = true, up = true, down = true, click = true;
};

class SwipeTest : public testing::Test {
protected:
    Engine eng;
    SwipeController* sc = nullptr;
    std::vector<Swipe::Flags> moves;
    std::vector<Vec2> clicks;

    void SetUp() override {
        sc = eng.scene().createObject("Swipe")->addComponent<SwipeController>();
        // Stores a copy of the flags, so the record stays as raised after the controller clears
        // its own swipe.
        sc->moveEvent.subscribe([this](const Swipe::Flags& f) { moves.push_back(f); });
        sc->clickEvent.subscribe([this](const Vec2& p) { clicks.push_back(p); });
        frame();
    }
    void frame() { eng.tick(kFrame); }
    void apply(const Switches& s) {
        // The arguments go up, right, down, left, which is not the order of the fields in
        // Switches; all are bool, so a mix-up would still compile.
        sc->setEnableDirection(s.up, s.right, s.down, s.left);
        sc->setEnableClick(s.click);
    }
    // The direction of the only flag set, or none when more or fewer are set.
    static std::optional<D> only(const Swipe::Flags& f) {
        int n = 0, at = -1;
        for (int i = 0; i < 4; ++i)
            if (f[i]) ++n, at = i;
        // With two flags set, n is 2 and the result is empty, so a comparison with an expected
        // direction fails instead of passing on one of them.
        return n == 1 ? std::optional<D>(static_cast<D>(at)) : std::nullopt;
    }
};

// Taps are counted apart before and on release because a switched-off swipe taps while the finger
// is still down, whereas a short press taps only when it lifts. An empty path is a press that
// never moves.
struct Gesture {
    const char* what;
    std::vector<Vec2> path;  // pointer offsets from the press, one frame each
    Switches switches;
    std::optional<D> swipe;  // raised while the finger is still down
    int tapsBeforeRelease;
    int tapsOnRelease;
};

TEST_F(SwipeTest, GesturesTable) {
    Switches rightOff;
    rightOff.right = false;
    Switches rightAndTapOff = rightOff;
    rightAndTapOff.click = false;
    Switches allOffTapOn{false, false, false, false, true};
    // The length of the whole offset must exceed 50: (30, 40) is exactly 50 and fails, (40, -40)
    // is about 56.6 and passes. The larger part then picks the axis, a tie goes to vertical, and
    // positive y is Up. In the slow drag the last point is 89 past the one that swiped, so
    // starting a new gesture there would raise a second Right.
    const Gesture cases[] = {
        {"a drag of (-51, 0) is Left", {{-51, 0}}, {}, D::Left, 0, 0},
        {"(30, 40) is exactly 50 long: no swipe, a tap on release", {{30, 40}}, {}, std::nullopt, 0, 1},
        {"(40, -40): equal parts count as vertical", {{40, -40}}, {}, D::Down, 0, 0},
        {"(-40, 41): Up", {{-40, 41}}, {}, D::Up, 0, 0},
        {"(60, -59): horizontal wins only when larger", {{60, -59}}, {}, D::Right, 0, 0},
        {"a slow drag swipes once, when it passes 50",
         {{20, 0}, {45, 0}, {51, 0}, {140, 0}},
         {},
         D::Right,
         0,
         0},
        {"a press and release on the spot is a tap", {}, {}, std::nullopt, 0, 1},
        {"a switched-off right swipe is a tap, raised as it happens",
         {{70, 0}},
         rightOff,
         std::nullopt,
         1,
         0},
        {"switched off with taps off: nothing", {{70, 0}}, rightAndTapOff, std::nullopt, 0, 0},
        {"the shooting lesson: every direction off, any gesture fires",
         {{0, -80}},
         allOffTapOn,
         std::nullopt,
         1,
         0},
        {"the other directions still swipe when one is off", {{-70, 0}}, rightOff, D::Left, 0, 0},
    };
    for (const Gesture& g : cases) {
        SCOPED_TRACE(g.what);
        moves.clear();
        clicks.clear();
        apply(g.switches);
        eng.input().pointerDown(kStart);
        // Lets the press be seen in a frame of its own, before the first move.
        frame();
        for (const Vec2& off : g.path) {
            eng.input().pointerMove(kStart + off);
            frame();
        }
        // Has to stop the test on a mismatch, because moves[0] is read next.
        ASSERT_EQ(moves.size(), g.swipe ? 1u : 0u);
        if (g.swipe) {
            EXPECT_EQ(only(moves[0]), g.swipe);
        }
        EXPECT_EQ(static_cast<int>(clicks.size()), g.tapsBeforeRelease);

        // Offsets are measured from the press and do not add up, so the last one alone gives the
        // release point.
        const Vec2 end = g.path.empty() ? kStart : kStart + g.path.back();
        eng.input().pointerUp(end);
        frame();
        EXPECT_EQ(moves.size(), g.swipe ? 1u : 0u) << "lifting after a swipe raises nothing";
        ASSERT_EQ(static_cast<int>(clicks.size()), g.tapsBeforeRelease + g.tapsOnRelease);
        if (g.tapsOnRelease) {
            EXPECT_EQ(clicks.back(), end) << "a tap carries the release position";
        }
        // Whatever the gesture was, nothing of it may remain after the release, or the next row
        // would start in the middle of a press.
        EXPECT_FALSE(sc->touchMoved);
        EXPECT_EQ(sc->swipe, Swipe::Flags{});
    }
}

TEST_F(SwipeTest, KeysSwipeAndTapThroughTheSameSwitches) {
    struct Key {
        const char* name;
        Switches switches;
        std::optional<D> swipe;
        bool tap;
    };
    Switches leftOff;
    leftOff.left = false;
    Switches tapOff;
    tapOff.click = false;
    // A direction key that is switched off becomes a tap, as a finger's swipe does: with left off,
    // "a" raises one click and no move. Space with taps off raises nothing.
    const Key cases[] = {
        {"left", {}, D::Left, false},
        {"a", {}, D::Left, false},
        {"right", {}, D::Right, false},
        {"d", {}, D::Right, false},
        {"up", {}, D::Up, false},
        {"w", {}, D::Up, false},
        {"down", {}, D::Down, false},
        {"s", {}, D::Down, false},
        {"space", {}, std::nullopt, true},
        {"a", leftOff, std::nullopt, true},
        {"space", tapOff, std::nullopt, false},
    };
    for (const Key& k : cases) {
        SCOPED_TRACE(k.name);
        moves.clear();
        clicks.clear();
        apply(k.switches);
        eng.input().keyEvent(k.name, true);
        frame();
        // The release gets its own frame, and the counts below include it, so a key that also
        // acted on release would show up as a second event.
        eng.input().keyEvent(k.name, false);
        frame();
        ASSERT_EQ(moves.size(), k.swipe ? 1u : 0u);
        if (k.swipe) {
            EXPECT_EQ(only(moves[0]), k.swipe);
        }
        EXPECT_EQ(clicks.size(), k.tap ? 1u : 0u);
    }
}

TEST_F(SwipeTest, AKeyOrButtonDuringAFingersPressLeavesThatGestureGoing) {
    struct Case {
        const char* what;
        const char* key;
        const char* button;
    } cases[] = {{"arrow", "left", ""}, {"space", "space", ""}, {"gamepad A", "", "a"}, {"d-pad", "", "up"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        moves.clear();
        clicks.clear();
        eng.input().pointerDown(kStart);
        frame();
        // 30 is too short for a swipe, so whatever is raised in this frame comes from the key or
        // button.
        eng.input().pointerMove(kStart + Vec2(30, 0));
        if (*c.key) eng.input().keyEvent(c.key, true);
        if (*c.button) eng.input().padButton(c.button, true);
        frame();
        if (*c.key) eng.input().keyEvent(c.key, false);
        if (*c.button) eng.input().padButton(c.button, false);
        EXPECT_TRUE(sc->touchMoved) << "the press is still tracked";
        // This is 60 from the press but only 30 from the last point. A swipe is raised only if the
        // key left the gesture's starting point alone.
        eng.input().pointerMove(kStart + Vec2(60, 0));
        frame();
        eng.input().pointerUp(kStart + Vec2(60, 0));
        frame();
        // The key's own swipe or tap, then the finger's right swipe from where it went down.
        ASSERT_FALSE(moves.empty());
        EXPECT_EQ(only(moves.back()), D::Right);
        // One event from the key or button and one from the finger. An arrow gives two moves,
        // while space gives one move and one click.
        EXPECT_EQ(moves.size() + clicks.size(), 2u);
    }
}

TEST_F(SwipeTest, WhilePausedTheKeysAreTheMenusAndSteerNothing) {
    eng.time().setTimeScale(0);
    for (const char* k : {"left", "space"}) {
        eng.input().keyEvent(k, true);
        frame();
        eng.input().keyEvent(k, false);
        frame();
    }
    EXPECT_TRUE(moves.empty());
    EXPECT_TRUE(clicks.empty());
    // While paused the controller must also give up its claim on the directions, so that the menus
    // can use them.
    EXPECT_FALSE(eng.ui().focus().directionsClaimed());
    eng.time().setTimeScale(1);
    // The claim is renewed during a frame, not by changing the time scale, so one has to pass
    // before the check.
    frame();
    EXPECT_TRUE(eng.ui().focus().directionsClaimed());
}

TEST_F(SwipeTest, AClickWithinOneFrameIsATap) {
    eng.input().pointerDown(kStart);
    // Both events arrive before any tick, so the controller never sees a frame with the finger
    // down and must still raise one tap. The second frame below shows that it is not raised again.
    eng.input().pointerUp(kStart);
    frame();
    EXPECT_EQ(clicks.size(), 1u);
    frame();
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_FALSE(sc->touchMoved);
}

TEST_F(SwipeTest, APressOverTheInterfaceIsNotTracked) {
    Canvas* canvas = Canvas::create(eng.scene(), "Canvas");
    RectTransform* rt = createElement(eng.scene(), "pauseBtn", &canvas->gameObject(), Vec2(200, 200));
    rt->gameObject().addComponent<Image>();
    rt->gameObject().addComponent<Button>();
    frame();

    // One release on the spot and two far outside the 200 by 200 button: where the press began
    // decides, not where the finger goes. Off the button, these would be a tap, a Left and an Up.
    for (const Vec2 end : {kStart, kStart + Vec2(-300, 0), kStart + Vec2(0, 400)}) {
        eng.input().pointerDown(kStart);
        frame();
        eng.input().pointerMove(end);
        frame();
        eng.input().pointerUp(end);
        frame();
    }
    EXPECT_TRUE(moves.empty());
    EXPECT_TRUE(clicks.empty());
}

TEST_F(SwipeTest, SwitchedOffItIgnoresFingerAndKeys) {
    sc->setEnabled(false);
    eng.input().pointerDown(kStart);
    frame();
    // Either of these would count if the controller were on: the drag as a Left swipe, the space
    // key as a tap.
    eng.input().pointerMove(kStart + Vec2(-100, 0));
    eng.input().keyEvent("space", true);
    frame();
    eng.input().pointerUp(kStart + Vec2(-100, 0));
    frame();
    EXPECT_TRUE(moves.empty());
    EXPECT_TRUE(clicks.empty());
}

TEST(MulticastTest, ListenersRunInOrderAndMayLeaveWhileRaised) {
    Multicast<int> ev;
    std::string seen;
    // Declared ahead of the listener, which captures it by reference; the id is assigned when
    // subscribe returns, before the first raise needs it.
    Multicast<int>::Id second = 0;
    ev.subscribe([&](int v) { seen += "a" + std::to_string(v); });
    second = ev.subscribe([&](int v) {
        seen += "b" + std::to_string(v);
        ev.unsubscribe(second);  // a lesson that ends on its own swipe
    });
    ev.subscribe([&](int v) { seen += "c" + std::to_string(v); });
    // The second listener removes itself during this raise, and the third must still be called in
    // the same round. The next raise then skips the second, giving a1b1c1 and then a2c2.
    ev.raise(1);
    ev.raise(2);
    EXPECT_EQ(seen, "a1b1c1a2c2");
    EXPECT_EQ(ev.size(), 2u);
}

}  // namespace
}  // namespace lh
