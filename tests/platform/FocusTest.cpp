// The keyboard and gamepad focus as a player without a mouse meets it: Tab and the arrows walk
// the controls a finger could press, Enter presses, the first key only shows the ring, and
// nothing that cannot act (hidden, switched off, under a window, off the screen) takes it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Focus.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Physics.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "UiButtons.h"

namespace lh {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A screen canvas with buttons on it and a player's hands on the keys.
struct Screen {
    Engine eng;
    Scene& scene = eng.scene();
    Canvas* canvas = Canvas::create(scene, "Canvas");
    std::vector<std::string> clicked;

    // A 160 x 80 button centred at (x, y) in reference pixels from the bottom-left.
    Button* button(const char* name, float x, float y, GameObject* parent = nullptr) {
        Button* b = placeButton(scene, parent ? parent : &canvas->gameObject(), name, Vec2(160, 80), Vec2(x, y));
        b->addListener([this, name] { clicked.push_back(name); });
        return b;
    }
    void frame() { eng.tick(kFrame); }
    void key(const char* name, bool shift = false) {
        if (shift) eng.input().keyEvent("shift", true);
        eng.input().keyEvent(name, true);
        frame();
        eng.input().keyEvent(name, false);
        if (shift) eng.input().keyEvent("shift", false);
        frame();
    }
    Focus& focus() { return eng.ui().focus(); }
    std::string focused() {
        GameObject* o = focus().current();
        return o ? o->name() : "";
    }
    // The controls in Tab order, by name.
    std::vector<std::string> order() {
        std::vector<std::string> out;
        for (const Focus::Control& c : focus().controls()) out.push_back(c.object->name());
        return out;
    }
};

struct FocusTest : ::testing::Test, Screen {};

TEST_F(FocusTest, TabWalksTheScreenRowByRowAndWrapsAndShiftTabGoesBack) {
    // Two rows and a middle; the right one of the top row sits a little lower but in the row.
    button("topRight", 500, 1000);
    button("topLeft", 200, 1010);
    button("middle", 360, 640);
    button("bottomLeft", 200, 300);
    button("bottomRight", 500, 300);
    frame();
    EXPECT_EQ(order(), (std::vector<std::string>{"topLeft", "topRight", "middle", "bottomLeft", "bottomRight"}));

    EXPECT_FALSE(focus().visible());
    key("tab");
    EXPECT_TRUE(focus().visible()) << "the first key shows the ring";
    EXPECT_EQ(focused(), "topLeft") << "and does not move it yet";
    std::vector<std::string> walked;
    for (int i = 0; i < 5; ++i) {
        key("tab");
        walked.push_back(focused());
    }
    EXPECT_EQ(walked, (std::vector<std::string>{"topRight", "middle", "bottomLeft", "bottomRight", "topLeft"}));
    key("tab", /*shift=*/true);
    EXPECT_EQ(focused(), "bottomRight");
    EXPECT_TRUE(clicked.empty()) << "moving the focus presses nothing";
}

TEST_F(FocusTest, ArrowsGoToTheNearestControlThatWay) {
    button("play", 360, 700);
    button("shop", 150, 400);
    button("pets", 360, 420);
    button("box", 570, 400);
    button("settings", 80, 1200);
    struct Step {
        const char* key;
        const char* expect;
    } steps[] = {
        {"down", "pets"},       // straight below wins over the nearer-cornered neighbours
        {"left", "shop"},
        {"left", "shop"},       // nothing further left: it stays
        {"right", "pets"},
        {"right", "box"},
        {"up", "play"},
        {"up", "settings"},
        {"s", "shop"},          // the swipe keys steer the menus too; straight below wins
    };
    frame();
    focus().show();
    eng.ui().focus().current();
    // Start from play, the way a menu is entered.
    for (int i = 0; i < 8 && focused() != "play"; ++i) key("tab");
    ASSERT_EQ(focused(), "play");
    for (const Step& s : steps) {
        key(s.key);
        EXPECT_EQ(focused(), s.expect) << "after " << s.key;
    }
}

TEST_F(FocusTest, EnterAndSpacePressTheFocusedButtonOnceThePointerPutsTheRingAway) {
    button("yes", 200, 640);
    button("no", 500, 640);
    frame();
    key("enter");
    EXPECT_TRUE(clicked.empty()) << "the first Enter only shows where the focus is";
    key("enter");
    key("right");
    key("space");
    EXPECT_EQ(clicked, (std::vector<std::string>{"yes", "no"}));

    // A mouse click hides the ring; the next key brings it back where it was, pressing nothing.
    eng.input().pointerDown(Vec2(5, 5));
    frame();
    eng.input().pointerUp(Vec2(5, 5));
    frame();
    EXPECT_FALSE(focus().visible());
    key("space");
    EXPECT_TRUE(focus().visible());
    EXPECT_EQ(clicked.size(), 2u);
    EXPECT_EQ(focused(), "no");
}

TEST(Focus, ControlsThatCannotActNeverTakeTheFocus) {
    struct Case {
        const char* what;
        void (*lock)(Screen&, Button&);
    } cases[] = {
        {"hidden", [](Screen&, Button& b) { b.gameObject().setActive(false); }},
        {"switched off", [](Screen&, Button& b) { b.setInteractable(false); }},
        {"button component off", [](Screen&, Button& b) { b.setEnabled(false); }},
        {"off the screen", [](Screen&, Button& b) { b.transform().setPosition(Vec3(2000, 640, 0)); }},
        {"scaled to nothing", [](Screen&, Button& b) { b.transform().setLocalScale(Vec3(0)); }},
        {"under a window",
         [](Screen& t, Button&) {
             // A modal window: a backdrop over the whole screen that catches the pointer.
             RectTransform* back = createElement(t.scene, "backdrop", &t.canvas->gameObject(), Vec2(720, 1280));
             back->stretchToParent();
             back->gameObject().addComponent<Image>();
             t.button("windowOk", 360, 200, &back->gameObject());
         }},
    };
    for (const Case& c : cases) {
        Screen t;
        t.button("first", 200, 640);
        Button* locked = t.button("locked", 500, 640);
        t.frame();
        t.key("tab");
        t.key("tab");
        ASSERT_EQ(t.focused(), "locked") << c.what;
        c.lock(t, *locked);
        t.frame();
        // The focus leaves it at once, and no walk comes back to it.
        EXPECT_NE(t.focused(), "locked") << c.what;
        for (int i = 0; i < 4; ++i) {
            t.key("tab");
            EXPECT_NE(t.focused(), "locked") << c.what;
        }
        t.key("enter");
        for (const std::string& n : t.clicked) EXPECT_NE(n, "locked") << c.what;
        if (std::string(c.what) == "under a window") {
            EXPECT_EQ(t.focused(), "windowOk") << "only the window's button is left";
        }
    }
}

TEST_F(FocusTest, AScreensFirstButtonTakesOverFromAStandInThatCameFirst) {
    button("first", 200, 1100);
    Button* play = button("play", 360, 400);
    play->focusFirst = true;
    play->gameObject().setActive(false);  // its lock lifts a few frames after the arrival
    frame();
    key("tab");
    ASSERT_EQ(focused(), "first");
    play->gameObject().setActive(true);
    frame();
    EXPECT_EQ(focused(), "play");
    // Once the player has acted on where the focus is, it stays where they put it.
    key("up");
    ASSERT_EQ(focused(), "first");
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(focused(), "first");
}

TEST_F(FocusTest, AClosedWindowGivesTheFocusBackToTheControlBelow) {
    button("left", 150, 640);
    button("right", 570, 640);
    frame();
    key("tab");
    key("right");
    ASSERT_EQ(focused(), "right");
    RectTransform* window = createElement(scene, "window", &canvas->gameObject(), Vec2(720, 1280));
    window->stretchToParent();
    window->gameObject().addComponent<Image>();
    button("windowNo", 200, 300, &window->gameObject());
    button("windowYes", 520, 300, &window->gameObject());
    frame();
    EXPECT_EQ(focused().rfind("window", 0), 0u) << focused();
    scene.destroy(&window->gameObject());
    frame();
    EXPECT_EQ(focused(), "right");
}

TEST_F(FocusTest, WhileTheRunClaimsThemArrowsAndTapSteerTheRunNotTheFocus) {
    button("pause", 80, 1200);
    button("slowMo", 620, 200);
    frame();
    key("tab");
    ASSERT_EQ(focused(), "pause");
    auto claimedKey = [this](const char* name) {
        eng.input().keyEvent(name, true);
        focus().claimDirections();
        frame();
        eng.input().keyEvent(name, false);
        focus().claimDirections();
        frame();
    };
    claimedKey("right");
    claimedKey("down");
    claimedKey("space");
    EXPECT_EQ(focused(), "pause");
    EXPECT_TRUE(clicked.empty());
    claimedKey("tab");
    EXPECT_EQ(focused(), "slowMo") << "Tab and Enter stay the focus's";
    claimedKey("enter");
    EXPECT_EQ(clicked, std::vector<std::string>{"slowMo"});
    // Once the run lets go (it stops claiming), the arrows are the menus' again.
    frame();
    frame();
    key("up");
    EXPECT_EQ(focused(), "pause");
}

// Counts presses of the primary pointer that land on its volume, as a tap handler would.
class PressCounter final : public Component {
public:
    int presses = 0;
    int releases = 0;

protected:
    void update() override {
        Input& in = engine().input();
        if (in.pointerReleased()) ++releases;
        if (!in.pointerPressed()) return;
        auto hit = Camera::main()->raycastScreenPoint(in.pointerPosition());
        if (hit && &hit->collider->gameObject() == &gameObject()) ++presses;
    }
};

struct FocusTargetTest : FocusTest {
    PressCounter* counter = nullptr;
    FocusTarget* target = nullptr;
    void SetUp() override {
        GameObject* cam = scene.createObject("Camera");
        cam->setTag("MainCamera");
        cam->transform().setPosition(Vec3(0, 0, -10));
        cam->addComponent<Camera>();
        GameObject* box = scene.createObject("crate");
        box->addComponent<BoxCollider>()->size = Vec3(2, 2, 2);
        counter = box->addComponent<PressCounter>();
        target = box->addComponent<FocusTarget>();
        frame();
    }
};

TEST_F(FocusTargetTest, ASceneObjectIsPressedByATapOfThePointerAtItsCentre) {
    key("tab");
    ASSERT_EQ(focused(), "crate");
    const std::optional<Rect> ring = focus().rect();
    ASSERT_TRUE(ring);
    EXPECT_TRUE(ring->contains(Vec2(360, 640))) << "the ring goes round the volume on the screen";
    key("enter");
    frame();
    EXPECT_EQ(counter->presses, 1);
    EXPECT_EQ(counter->releases, 1);
    EXPECT_TRUE(focus().visible()) << "its own tap does not put the ring away";

    // A finger already down is the player's: the focus does not end that gesture with a tap.
    eng.input().pointerDown(Vec2(100, 100));
    frame();
    key("enter");
    EXPECT_EQ(counter->presses, 1);
    EXPECT_TRUE(eng.input().pointerHeld());
}

TEST_F(FocusTargetTest, ItsOwnActionsAndStepsWinOverTheTap) {
    int pressed = 0, steps = 0;
    target->onPress.push_back([&pressed] { ++pressed; });
    target->onStep = [&steps](int d) { steps += d; };
    key("tab");
    key("enter");
    key("right");
    key("right");
    key("left");
    frame();
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(counter->presses, 0);
    EXPECT_EQ(steps, 1);
}

TEST_F(FocusTargetTest, AnInterfaceElementOverItOrAHiddenVolumeKeepsItOut) {
    RectTransform* panel = createElement(scene, "panel", &canvas->gameObject(), Vec2(300, 300));
    panel->setAnchors(Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f));
    panel->gameObject().addComponent<Image>();
    frame();
    EXPECT_TRUE(focus().controls().empty());
    panel->gameObject().setActive(false);
    frame();
    EXPECT_EQ(focus().controls().size(), 1u);
    bool open = false;
    target->canAct = [&open] { return open; };
    EXPECT_TRUE(focus().controls().empty()) << "its own guard says it takes no taps now";
    open = true;
    EXPECT_EQ(focus().controls().size(), 1u);
    target->gameObject().getComponent<BoxCollider>()->setEnabled(false);
    EXPECT_TRUE(focus().controls().empty());
}

TEST_F(FocusTargetTest, AVolumeInFrontHidesItUnlessItsTapLooksThroughAndHalfOffTheEdgeCounts) {
    GameObject* shutter = scene.createObject("shutter");
    shutter->transform().setPosition(Vec3(0, 0, -4));
    shutter->addComponent<BoxCollider>()->size = Vec3(1, 1, 0.2f);
    frame();
    EXPECT_TRUE(focus().controls().empty()) << "the ray through its middle meets the shutter first";
    target->throughOthers = true;
    ASSERT_EQ(focus().controls().size(), 1u);
    target->throughOthers = false;
    shutter->setActive(false);
    // Half off the right edge: the press goes to the middle of the part that shows.
    Camera* cam = Camera::main();
    const float halfWidth = 10 * std::tan(cam->fieldOfView * 0.5f * 3.14159265f / 180) * cam->aspect();
    const Vec3 edge = cam->transform().position() + Vec3(0, 0, 10);
    target->transform().setPosition(edge + Vec3(halfWidth, 0, 0));  // its middle on the edge
    const float rightEdge = static_cast<float>(eng.screenWidth());
    const auto& list = focus().controls();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_LT(list[0].screen.x, rightEdge);
    EXPECT_GT(list[0].screen.x, rightEdge * 0.7f);
    EXPECT_LE(list[0].rect.xMax(), Canvas::kReferenceWidth);
    target->transform().setPosition(edge + Vec3(40, 0, 0));
    EXPECT_TRUE(focus().controls().empty()) << "wholly off the screen";
}

}  // namespace
}  // namespace lh
