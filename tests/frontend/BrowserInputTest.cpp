// The page's pointer, keys and gamepads as the game reads them, and where the canvas sits in a
// browser window of each shape.
#include <gtest/gtest.h>

#include <string>

#include "frontend/BrowserInput.h"
#include "frontend/PageLayout.h"

namespace lh {
namespace {

using P = BrowserInput::Pointer;
using K = InputEvent::Kind;

TEST(BrowserInput, OneFingerSteersInBufferPixelsWithYUp) {
    BrowserInput in;
    // A 360 x 640 canvas on the page drawing into 720 x 1280 pixels.
    in.setCanvasSize(360, 640, 720, 1280);
    in.pointer(P::Down, 7, false, 0, 180, 320);
    in.pointer(P::Down, 8, false, 0, 10, 10);  // a second finger is ignored
    in.pointer(P::Move, 8, false, 0, 20, 20);
    in.pointer(P::Move, 7, false, 0, 120, 320);
    in.pointer(P::Up, 8, false, 0, 20, 20);
    in.pointer(P::Up, 7, false, 0, 120, 300);
    in.pointer(P::Move, 7, false, 0, 0, 0);  // a lifted finger does not move the pointer
    const auto& ev = in.events();
    ASSERT_EQ(ev.size(), 3u);
    EXPECT_EQ(ev[0].kind, K::PointerDown);
    EXPECT_EQ(ev[0].position, Vec2(360, 640));
    EXPECT_EQ(ev[1].kind, K::PointerMove);
    EXPECT_EQ(ev[1].position, Vec2(240, 640));
    EXPECT_EQ(ev[2].kind, K::PointerUp);
    EXPECT_EQ(ev[2].position, Vec2(240, 680));
    EXPECT_FALSE(in.pointerDown());
    in.clear();
    EXPECT_TRUE(in.events().empty());
}

TEST(BrowserInput, MouseHoversPressesWithTheMainButtonAndACancelLetsGo) {
    BrowserInput in;
    in.setCanvasSize(720, 1280, 720, 1280);
    in.pointer(P::Move, 1, true, 0, 10, 1270);  // hovering moves the pointer, as on the desktop
    in.pointer(P::Down, 1, true, 2, 10, 1270);  // the right button does not press
    in.pointer(P::Down, 1, true, 0, 10, 1270);
    in.pointer(P::Down, 3, false, 0, 50, 50);  // a finger while the mouse is down is ignored
    in.pointer(P::Up, 1, true, 2, 10, 1270);   // releasing another button keeps the press
    EXPECT_TRUE(in.pointerDown());
    in.pointer(P::Cancel, 1, true, 0, 12, 1270);
    const auto& ev = in.events();
    ASSERT_EQ(ev.size(), 3u);
    EXPECT_EQ(ev[0].kind, K::PointerMove);
    EXPECT_EQ(ev[0].position, Vec2(10, 10));
    EXPECT_EQ(ev[1].kind, K::PointerDown);
    EXPECT_EQ(ev[2].kind, K::PointerUp);
    EXPECT_FALSE(in.pointerDown()) << "a gesture the browser took does not leave the game's pointer held";
}

TEST(BrowserInput, KeysByTheDesktopsNamesAndOnlyPageMovingDefaultsKept) {
    struct Case {
        const char* dom;
        const char* name;  // nullptr: not the game's
        bool keepDefault;
    } cases[] = {
        {"ArrowLeft", "left", true}, {" ", "space", true},      {"Escape", "escape", false},
        {"a", "a", false},           {"D", "d", false},         {"7", "7", false},
        {"Enter", "enter", false},   {"F3", "f3", true},        {"F5", "f5", false},
        {"F11", nullptr, false},     {"Shift", nullptr, false}, {"é", nullptr, false},
        {"F13", nullptr, false},     {"Fx", nullptr, false},
    };
    for (const Case& c : cases) {
        BrowserInput in;
        EXPECT_EQ(in.key(true, c.dom, false, 0), c.keepDefault) << c.dom;
        if (!c.name) {
            EXPECT_TRUE(in.events().empty()) << c.dom;
            continue;
        }
        ASSERT_EQ(in.events().size(), 1u) << c.dom;
        EXPECT_EQ(in.events()[0].kind, K::KeyDown);
        EXPECT_STREQ(in.events()[0].key.data(), c.name);
    }
    BrowserInput in;
    in.key(true, "ArrowLeft", true, 0);  // the browser's auto-repeat is not a new press
    EXPECT_FALSE(in.key(true, "r", false, BrowserInput::kCtrl)) << "Ctrl+R reloads the page";
    in.key(false, "ArrowLeft", false, 0);
    ASSERT_EQ(in.events().size(), 1u);
    EXPECT_EQ(in.events()[0].kind, K::KeyUp);
}

// The page polls each gamepad once a frame; what changed since the last poll becomes the
// desktop's pad events, under the desktop's names.
TEST(BrowserInput, GamepadsPolledEachFrameBecomeTheDesktopsPadEvents) {
    auto names = [](const BrowserInput& in) {
        std::string out;
        for (const InputEvent& e : in.events()) {
            const char* kind = e.kind == K::PadDown           ? "+"
                               : e.kind == K::PadUp           ? "-"
                               : e.kind == K::PadConnected    ? "connected"
                               : e.kind == K::PadDisconnected ? "gone"
                                                              : "?";
            out += std::string(out.empty() ? "" : " ") + kind + e.key.data();
        }
        return out;
    };
    BrowserInput in;
    constexpr unsigned kA = 1u << 0, kStart = 1u << 9, kLeft = 1u << 14, kTrigger = 1u << 6;
    in.pad(0, true, kA | kTrigger, 0, 0);
    EXPECT_EQ(names(in), "connected +a") << "the triggers have no name in the game";
    in.clear();
    in.pad(0, true, kA, 0, 0);
    EXPECT_EQ(names(in), "") << "nothing changed";
    in.pad(0, true, kStart | kLeft, -0.6, 0.3);
    EXPECT_EQ(names(in), "-a +start +left +stickleft");
    in.clear();
    // Between a quarter and half way the stick keeps what it was; inside a quarter it lets go.
    in.pad(0, true, kStart | kLeft, -0.4, 0.9);
    EXPECT_EQ(names(in), "+stickdown");
    in.clear();
    in.pad(0, true, kStart | kLeft, -0.2, 0.9);
    EXPECT_EQ(names(in), "-stickleft");
    in.clear();
    // A pad pulled out lets go of what it held, then goes; a second one counts on its own.
    in.pad(1, true, 0, 0, 0);
    in.pad(0, false, 0, 0, 0);
    EXPECT_EQ(names(in), "connected -start -left -stickdown gone");
    in.clear();
    in.pad(0, false, 0, 0, 0);
    in.pad(7, true, kA, 0, 0);  // beyond the pads the game follows
    EXPECT_EQ(names(in), "");
}

TEST(PageLayout, UprightWindowsAreFilledWiderOnesGetTheCentredPortraitBox) {
    struct Case {
        const char* what;
        double w, h, ratio;
        PageLayout expected;
    } cases[] = {
        {"a phone upright", 412, 915, 2.625, {0, 0, 412, 915, 824, 1830}},
        {"a tablet upright", 768, 1024, 2, {0, 0, 768, 1024, 1536, 2048}},
        {"a desktop browser", 1600, 900, 1, {547, 0, 506, 900, 506, 900}},
        {"a phone on its side", 915, 412, 3, {342, 0, 231, 412, 462, 824}},
        {"an empty window", 0, 0, 0, {0, 0, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        const PageLayout l = PageLayout::fit(c.w, c.h, c.ratio);
        EXPECT_DOUBLE_EQ(l.left, c.expected.left) << c.what;
        EXPECT_DOUBLE_EQ(l.top, c.expected.top) << c.what;
        EXPECT_DOUBLE_EQ(l.cssWidth, c.expected.cssWidth) << c.what;
        EXPECT_DOUBLE_EQ(l.cssHeight, c.expected.cssHeight) << c.what;
        EXPECT_EQ(l.bufferWidth, c.expected.bufferWidth) << c.what;
        EXPECT_EQ(l.bufferHeight, c.expected.bufferHeight) << c.what;
    }
}

}  // namespace
}  // namespace lh
