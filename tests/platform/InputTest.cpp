// Input latching: what the game reads in a frame from the events queued before it, for the
// primary pointer and for keys by name.
#include <gtest/gtest.h>

#include <string>

#include "platform/Engine.h"
#include "platform/Input.h"

namespace lh {
namespace {

struct Latched {
    bool pressed, released, held;
};

Latched read(const Input& in) { return {in.pointerPressed(), in.pointerReleased(), in.pointerHeld()}; }

TEST(Input, PointerSequencesLatchPerFrame) {
    // Each row: what is queued before a frame, and what that frame reads. Rows run in order on
    // one Input, so a row starts from the state the previous one left.
    enum Ev { Down, Up, None };
    struct Row {
        Ev first, second;
        Latched expect;
    } rows[] = {
        {Down, None, {true, false, true}},    // a press
        {None, None, {false, false, true}},   // still held: no second press
        {Up, None, {false, true, false}},     // the release
        {None, None, {false, false, false}},
        {Down, Up, {true, true, false}},      // a tap inside one frame counts both ways
        {Up, None, {false, false, false}},    // a release with no press is not ours
        {Down, None, {true, false, true}},
        {Down, None, {true, false, true}},    // a second down while held: a fresh press
    };
    Input in;
    int i = 0;
    for (const Row& r : rows) {
        for (Ev e : {r.first, r.second}) {
            if (e == Down) in.pointerDown(Vec2(10, 20));
            if (e == Up) in.pointerUp(Vec2(10, 20));
        }
        in.beginFrame();
        Latched got = read(in);
        EXPECT_EQ(got.pressed, r.expect.pressed) << "row " << i;
        EXPECT_EQ(got.released, r.expect.released) << "row " << i;
        EXPECT_EQ(got.held, r.expect.held) << "row " << i;
        ++i;
    }
}

TEST(Input, PointerPositionAndDragAxis) {
    Input in;
    in.pointerDown(Vec2(100, 200));
    in.beginFrame();
    EXPECT_EQ(in.pointerPosition(), Vec2(100, 200));
    EXPECT_EQ(in.pointerDelta(), Vec2(0, 0)) << "the press itself is not a drag";

    in.pointerMove(Vec2(105, 200));
    in.pointerMove(Vec2(110, 197));
    in.beginFrame();
    EXPECT_EQ(in.pointerDelta(), Vec2(10, -3));
    EXPECT_FLOAT_EQ(in.pointerAxisX(), 1.0f);

    in.beginFrame();
    EXPECT_EQ(in.pointerDelta(), Vec2(0, 0)) << "no movement queued, no drag";
    EXPECT_EQ(in.pointerPosition(), Vec2(110, 197));
}

TEST(Input, KeysByNameIgnoreCaseAndRepeat) {
    Input in;
    in.keyEvent("Escape", true);
    in.keyEvent("escape", true);  // auto-repeat
    in.beginFrame();
    EXPECT_TRUE(in.keyDown("escape"));
    EXPECT_TRUE(in.key("ESCAPE"));
    EXPECT_FALSE(in.keyUp("escape"));
    EXPECT_FALSE(in.keyDown("p")) << "a key never seen reads as never pressed";

    in.keyEvent("escape", true);  // more repeat while held
    in.beginFrame();
    EXPECT_FALSE(in.keyDown("escape"));
    EXPECT_TRUE(in.key("escape"));

    in.keyEvent("t", true);
    in.keyEvent("t", false);
    in.keyEvent("escape", false);
    in.beginFrame();
    EXPECT_TRUE(in.keyDown("t"));
    EXPECT_TRUE(in.keyUp("t"));
    EXPECT_FALSE(in.key("t"));
    EXPECT_TRUE(in.keyUp("escape"));

    in.beginFrame();
    EXPECT_FALSE(in.keyUp("escape"));
    EXPECT_FALSE(in.keyDown("t"));
}

// A kept key name finds its key once it arrives, and the slot it keeps is its own Input's:
// two Inputs number the same keys differently, and a copy may add keys of its own.
TEST(Input, KeptKeyNamesReadEachInputsOwnKeys) {
    const Input::KeyName shield{"P"};
    Input a, b;
    EXPECT_FALSE(a.keyDown(shield)) << "not seen yet";
    a.keyEvent("p", true);
    b.keyEvent("q", true);  // takes in b the slot p has in a
    a.beginFrame();
    b.beginFrame();
    EXPECT_TRUE(a.keyDown(shield)) << "the key came after the name was first asked for";
    EXPECT_TRUE(a.key(shield));
    EXPECT_FALSE(b.keyDown(shield)) << "b's q is down in the slot of a's p";
    EXPECT_FALSE(a.keyDown(Input::KeyName{"q"}));
    b.keyEvent("p", true);
    b.beginFrame();
    EXPECT_TRUE(b.keyDown(shield));
    EXPECT_TRUE(a.key(shield)) << "still held in a, read through a's own slot";

    Input copy = a;
    const Input::KeyName extra{"x"};
    EXPECT_FALSE(a.key(extra));
    copy.keyEvent("x", true);
    copy.beginFrame();
    EXPECT_TRUE(copy.key(extra)) << "the copy's new key, asked for after a had none";
    EXPECT_TRUE(copy.key(shield));
    EXPECT_FALSE(a.key(extra));
}

TEST(Input, OverlongAndEmptyKeyNamesAreIgnored) {
    Input in;
    in.keyEvent("", true);
    in.keyEvent("a-key-name-far-too-long-to-be-real", true);
    in.beginFrame();
    EXPECT_FALSE(in.keyDown(""));
    EXPECT_FALSE(in.keyDown("a-key-name-far-too-long-to-be-real"));
}

TEST(Input, LosingFocusReleasesWhatIsHeld) {
    Input in;
    in.pointerDown(Vec2(5, 5));
    in.keyEvent("left", true);
    in.beginFrame();
    in.keyEvent("right", true);  // queued, then the window loses focus
    in.releaseAll();
    in.beginFrame();
    EXPECT_TRUE(in.pointerReleased());
    EXPECT_FALSE(in.pointerHeld());
    EXPECT_TRUE(in.keyUp("left"));
    EXPECT_FALSE(in.key("left"));
    EXPECT_FALSE(in.keyDown("right")) << "events queued before the loss are dropped";
}

TEST(Input, ActionsReadTheirKeysAndGamepadButtons) {
    using A = Input::Action;
    struct Case {
        A action;
        const char* key;     // a keyboard key, or "" for none
        const char* button;  // a gamepad button, or "" for none
    } cases[] = {
        {A::Left, "left", ""},  {A::Left, "a", ""},        {A::Left, "", "left"},    {A::Left, "", "stickleft"},
        {A::Right, "d", ""},    {A::Up, "", "stickup"},    {A::Down, "s", ""},       {A::Tap, "space", ""},
        {A::Tap, "", "a"},      {A::Back, "escape", ""},   {A::Back, "", "b"},       {A::Pause, "", "start"},
        {A::Pause, "pause", ""},
    };
    for (const Case& c : cases) {
        Input in;
        if (*c.key) in.keyEvent(c.key, true);
        if (*c.button) in.padButton(c.button, true);
        in.beginFrame();
        const std::string what = std::string(Input::actionName(c.action)) + " by " + c.key + c.button;
        for (int a = 0; a < Input::kActionCount; ++a)
            EXPECT_EQ(in.actionDown(static_cast<A>(a)), static_cast<A>(a) == c.action)
                << what << " read as " << Input::actionName(static_cast<A>(a));
        in.beginFrame();
        EXPECT_FALSE(in.actionDown(c.action)) << what;
        EXPECT_TRUE(in.actionHeld(c.action)) << what;
    }
    // Unknown gamepad buttons are nobody's.
    Input in;
    in.padButton("turbo", true);
    in.beginFrame();
    EXPECT_FALSE(in.key("pad.turbo"));
}

TEST(Input, ARemappedKeyTakesOverAndTheOldOneLetsGo) {
    using A = Input::Action;
    Input in;
    ASSERT_TRUE(in.bindKey(A::Left, 0, "j"));
    ASSERT_TRUE(in.bindKey(A::Left, 1, ""));
    EXPECT_EQ(in.boundKey(A::Left, 0), "j");
    EXPECT_EQ(in.boundKey(A::Left, 1), "");
    in.keyEvent("left", true);
    in.keyEvent("a", true);
    in.beginFrame();
    EXPECT_FALSE(in.actionDown(A::Left));
    in.keyEvent("j", true);
    in.beginFrame();
    EXPECT_TRUE(in.actionDown(A::Left));
    in.padButton("left", true);  // the gamepad's buttons stay where they are
    in.keyEvent("j", false);
    in.beginFrame();
    EXPECT_TRUE(in.actionDown(A::Left));
    in.resetBindings();
    EXPECT_EQ(in.boundKey(A::Left, 0), "left");
    EXPECT_EQ(in.boundKey(A::Left, 1), "a");
    EXPECT_TRUE(Input::isReservedKey("escape"));
    EXPECT_TRUE(Input::isReservedKey("pad.a"));
    EXPECT_FALSE(Input::isReservedKey("j"));
}

TEST(Input, CaptureTakesTheFirstNewKeyAndPressesNothing) {
    using A = Input::Action;
    Input in;
    in.keyEvent("left", true);
    in.beginFrame();
    in.setCapture(true);
    in.keyEvent("left", true);  // still held: not a new key
    in.keyEvent("k", true);
    in.keyEvent("space", true);
    in.beginFrame();
    EXPECT_EQ(in.capturedKey(), "k");
    EXPECT_FALSE(in.keyDown("k"));
    EXPECT_FALSE(in.actionDown(A::Tap)) << "the caught press belongs to the remapping";
    in.beginFrame();
    EXPECT_EQ(in.capturedKey(), "");
    in.padButton("b", true);
    in.beginFrame();
    EXPECT_EQ(in.capturedKey(), "pad.b");
    in.setCapture(false);
    in.keyEvent("m", true);
    in.beginFrame();
    EXPECT_EQ(in.capturedKey(), "");
    EXPECT_TRUE(in.keyDown("m"));
}

TEST(Input, TheLastGamepadGoingReleasesItsButtonsAndSaysSo) {
    Input in;
    in.padConnection(true);
    in.padConnection(true);
    in.padButton("a", true);
    in.keyEvent("left", true);
    in.beginFrame();
    EXPECT_EQ(in.padsConnected(), 2);
    in.padConnection(false);
    in.beginFrame();
    EXPECT_TRUE(in.padDisconnected());
    EXPECT_TRUE(in.key("pad.a")) << "another pad is still there";
    in.beginFrame();
    EXPECT_FALSE(in.padDisconnected()) << "said once, in its frame";
    in.padConnection(false);
    in.beginFrame();
    EXPECT_TRUE(in.padDisconnected());
    EXPECT_EQ(in.padsConnected(), 0);
    EXPECT_FALSE(in.key("pad.a"));
    EXPECT_TRUE(in.keyUp("pad.a"));
    EXPECT_TRUE(in.key("left")) << "the keyboard is not the pad's";
    // Losing the window's focus lets go of input but not of the fact that a pad went away.
    in.padConnection(true);
    in.padConnection(false);
    in.releaseAll();
    in.beginFrame();
    EXPECT_TRUE(in.padDisconnected());
}

TEST(Input, NoGyroscopeOnTheDesktop) {
    Input in;
    in.setGyroEnabled(true);
    EXPECT_FALSE(in.gyroSupported());
    EXPECT_FALSE(in.gyroEnabled());
}

TEST(Input, EngineLatchesAtTheTopOfItsFrame) {
    Engine eng;
    eng.input().pointerDown(Vec2(1, 2));
    eng.input().pointerUp(Vec2(1, 2));
    EXPECT_FALSE(eng.input().pointerPressed()) << "nothing counts before the frame latches it";
    eng.tick(1.0f / 60);
    EXPECT_TRUE(eng.input().pointerPressed());
    EXPECT_TRUE(eng.input().pointerReleased());
    eng.tick(1.0f / 60);
    EXPECT_FALSE(eng.input().pointerPressed());
}

}  // namespace
}  // namespace lh
