// The interface model: anchored rectangles, canvas scaling to the window, what the pointer is
// over, button clicks (press and release on the same interactable button), sliders, and
// finding an element for a scripted click.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "UiButtons.h"

namespace lh {
namespace {

// Builds small interfaces in code, feeds them pointer events in screen pixels and checks
// rectangles, hits, colours and listener calls. Pointer events are only queued; the next tick
// applies them, so a test must run a frame before it looks at the result. Unless a test resizes
// the window, it matches the 720 x 1280 reference canvas and one pixel is one canvas unit,
// measured from the bottom-left corner. The last tests leave the pointer aside and cover world
// canvases and sprite sheets.
constexpr float kFrame = 1.0f / 60.0f;

void expectRect(const Rect& got, const Rect& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
    EXPECT_NEAR(got.width, want.width, 1e-3f) << what;
    EXPECT_NEAR(got.height, want.height, 1e-3f) << what;
}

// Each member builds on the one before: the scene comes from the engine and the canvas is created
// in the scene, so their order must stay.
struct UiTest : ::testing::Test {
    Engine eng;
    Scene& scene = eng.scene();
    Canvas* canvas = Canvas::create(scene, "Canvas");
    int clicks = 0;

    // An image button of 200 x 100 reference pixels centred at (x, y) on the canvas.
    Button* button(const char* name, float x, float y, GameObject* parent = nullptr) {
        // A null parent means the main canvas; tests pass one only to place a button on a
        // different canvas.
        return placeButton(scene, parent ? parent : &canvas->gameObject(), name, Vec2(200, 100), Vec2(x, y));
    }
    // Queues pointer events in screen pixels; the next frame latches them.
    void down(float x, float y) { eng.input().pointerDown(Vec2(x, y)); }
    void move(float x, float y) { eng.input().pointerMove(Vec2(x, y)); }
    void up(float x, float y) { eng.input().pointerUp(Vec2(x, y)); }
    void frame() { eng.tick(kFrame); }
    void tap(float x, float y) {
        // Press and release go into separate frames, so the button spends one whole frame pressed.
        // A test that wants both in one frame queues them itself.
        down(x, y);
        frame();
        up(x, y);
        frame();
    }
};

TEST_F(UiTest, ScreenCanvasCoversTheReferenceRectangle) {
    expectRect(canvas->rectTransform()->worldRect(), Rect{0, 0, 720, 1280}, "canvas");
    // Even when content code left it somewhere else before it woke.
    GameObject* holder = scene.createObject("holder");
    holder->transform().setPosition(Vec3(50, 60, 70));
    Canvas* second = Canvas::create(scene, "Second", Canvas::RenderMode::ScreenSpace, holder);
    // The holder's offset of (50, 60) must not show in the result, because a screen canvas is
    // fitted to the screen and not to its parent.
    expectRect(second->rectTransform()->worldRect(), Rect{0, 0, 720, 1280}, "parented canvas");
}

TEST_F(UiTest, AnchorsPivotAndSizePlaceTheRectangle) {
    // A 400 x 200 panel whose bottom-left corner is at (100, 300).
    RectTransform* panel = createElement(scene, "panel", &canvas->gameObject(), Vec2(400, 200));
    panel->setAnchors(Vec2(0, 0), Vec2(0, 0));
    panel->setPivot(Vec2(0, 0));
    panel->setAnchoredPosition(Vec2(100, 300));
    expectRect(panel->worldRect(), Rect{100, 300, 400, 200}, "panel");

    struct Case {
        // Size is the span between the anchors plus sizeDelta, and the pivot sits at the anchored
        // offset from the anchors. For the top bar in the 400 x 200 panel, the width is 400 + 0
        // and the height 0 + 80; its pivot is on its top edge at y = 300 + 200 = 500, so it starts
        // at 420.
        const char* what;
        Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchored;
        Rect world;
    } cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {250, 375, 100, 50}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20}, {110, 320, 100, 50}},
        {"top-right inset", {1, 1}, {1, 1}, {1, 1}, {100, 50}, {-10, -10}, {390, 440, 100, 50}},
        {"stretched, 10 in", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -20}, {0, 0}, {110, 310, 380, 180}},
        {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 80}, {0, 0}, {100, 420, 400, 80}},
        {"left half, moved up", {0, 0}, {0.5f, 1}, {0, 0}, {0, 0}, {0, 30}, {100, 330, 200, 200}},
    };
    for (const Case& c : cases) {
        RectTransform* rt = createElement(scene, c.what, &panel->gameObject(), Vec2(0, 0));
        rt->setAnchors(c.anchorMin, c.anchorMax);
        rt->setPivot(c.pivot);
        rt->setSizeDelta(c.sizeDelta);
        rt->setAnchoredPosition(c.anchored);
        expectRect(rt->worldRect(), c.world, c.what);
        // The getter has to give back what was set, also with stretched anchors, where the offset
        // is not measured from a single point.
        EXPECT_NEAR(rt->anchoredPosition().x, c.anchored.x, 1e-4f) << c.what;
        EXPECT_NEAR(rt->anchoredPosition().y, c.anchored.y, 1e-4f) << c.what;
    }

    // A stretched child follows its parent's size.
    RectTransform* fill = createElement(scene, "fill", &panel->gameObject(), Vec2(0, 0));
    fill->stretchToParent();
    // Only the parent is touched, so the child's rectangle must follow from the parent's present
    // size. The panel's pivot is its bottom-left corner, which therefore stays at (100, 300) while
    // it grows.
    panel->setSizeDelta(Vec2(600, 100));
    expectRect(fill->worldRect(), Rect{100, 300, 600, 100}, "stretched after resize");
}

TEST_F(UiTest, AnchoredPositionIsAViewOfTheLocalPosition) {
    RectTransform* rt = createElement(scene, "label", &canvas->gameObject(), Vec2(100, 40));
    // Anchored to the canvas's bottom-right corner at (720, 0), so an anchored x of -60 is a local
    // x of 720 - 60 = 660.
    rt->setAnchors(Vec2(1, 0), Vec2(1, 0));
    rt->setAnchoredPosition(Vec2(-60, 30));
    EXPECT_EQ(rt->transform().localPosition(), Vec3(660, 30, 0));
    // A tween moving the transform moves the anchored position with it.
    rt->transform().setLocalPosition(Vec3(600, 100, 0));
    EXPECT_EQ(rt->anchoredPosition(), Vec2(-120, 100));
    // Changing the pivot keeps the anchored position (the rectangle moves round the pivot).
    rt->setPivot(Vec2(0, 0));
    EXPECT_EQ(rt->anchoredPosition(), Vec2(-120, 100));
    // The pivot is now the bottom-left corner, so the rectangle starts at (600, 100). Around the
    // centred pivot it started at (550, 80).
    expectRect(rt->worldRect(), Rect{600, 100, 100, 40}, "after pivot change");
}

TEST(CanvasScaling, FitsTheWindowUniformlyAndCentred) {
    // The scale is the smaller of width / 720 and height / 1280, and what is left over is split
    // evenly. At 1920 x 1080 that is 1080 / 1280 = 0.84375, the canvas is 607.5 pixels wide and
    // each side bar is (1920 - 607.5) / 2 = 656.25.
    struct Case {
        Vec2 window, screen, canvas;
    } cases[] = {
        {{720, 1280}, {360, 640}, {360, 640}},
        {{1440, 2560}, {1440, 2560}, {720, 1280}},
        {{1920, 1080}, {960, 540}, {360, 640}},         // landscape: bars left and right
        {{1920, 1080}, {656.25f, 0}, {0, 0}},           // the canvas's bottom-left corner
        {{720, 1600}, {0, 160}, {0, 0}},                // tall phone: bars above and below
    };
    for (const Case& c : cases) {
        Vec2 got = EventSystem::screenToCanvas(c.screen, c.window);
        EXPECT_NEAR(got.x, c.canvas.x, 1e-3f);
        EXPECT_NEAR(got.y, c.canvas.y, 1e-3f);
        // The way back has to be the exact inverse, since scripted clicks turn canvas points into
        // pixels and the event system turns them back.
        Vec2 back = EventSystem::canvasToScreen(c.canvas, c.window);
        EXPECT_NEAR(back.x, c.screen.x, 1e-3f);
        EXPECT_NEAR(back.y, c.screen.y, 1e-3f);
    }
    // A zero-sized (minimised) window maps as the reference screen instead of dividing by 0.
    EXPECT_EQ(EventSystem::screenToCanvas(Vec2(10, 10), Vec2(0, 0)), Vec2(10, 10));
}

TEST_F(UiTest, PointerIsOverActiveElementsThatTakeInput) {
    struct Case {
        const char* what;
        bool hasImage, raycastTarget, hasButton, active, parentActive, worldCanvas;
        bool over;
    } cases[] = {
        {"image", true, true, false, true, true, false, true},
        {"image not a raycast target", true, false, false, true, true, false, false},
        {"plain label", false, false, false, true, true, false, false},
        {"button without image", false, false, true, true, true, false, true},
        {"inactive image", true, true, false, false, true, false, false},
        {"image under an inactive panel", true, true, false, true, false, false, false},
        {"image on a world canvas", true, true, false, true, true, true, false},
    };
    // A button of the fixture's engine under the same pixel belongs to another scene.
    button("elsewhere", 360, 640);
    for (const Case& c : cases) {
        // An engine of its own for each case keeps the pointer and the elements of the case before
        // out of the result.
        Engine local;
        Canvas* cv = Canvas::create(local.scene(), "cv", c.worldCanvas ? Canvas::RenderMode::WorldSpace
                                                                       : Canvas::RenderMode::ScreenSpace);
        // Sized like the screen canvas so that the element would lie under the pointer if the
        // render mode were ignored; otherwise the case could pass merely by missing it.
        if (c.worldCanvas) cv->rectTransform()->setSizeDelta(Vec2(720, 1280));
        RectTransform* panel = createElement(local.scene(), "panel", &cv->gameObject(), Vec2(300, 300));
        RectTransform* el = createElement(local.scene(), "el", &panel->gameObject(), Vec2(200, 200));
        // Every element carries a label, and the plain label case shows that text alone does not
        // take the pointer.
        el->gameObject().addComponent<Text>()->setText("label");
        if (c.hasImage) el->gameObject().addComponent<Image>()->raycastTarget = c.raycastTarget;
        if (c.hasButton) el->gameObject().addComponent<Button>();
        // The element's own flag and its parent's are set separately, because an element that is
        // active itself must still be skipped under an inactive panel.
        el->gameObject().setActive(c.active);
        panel->gameObject().setActive(c.parentActive);
        local.input().pointerMove(Vec2(360, 640));  // the screen's centre, on the element
        local.tick(kFrame);
        EXPECT_EQ(local.ui().isPointerOverElement(), c.over) << c.what;
        // The element covers y 540 to 740 and its panel 490 to 790, so this point is clear of
        // both.
        local.input().pointerMove(Vec2(360, 900));  // off it
        local.tick(kFrame);
        EXPECT_FALSE(local.ui().isPointerOverElement()) << c.what;
    }
}

TEST_F(UiTest, TopmostElementTakesThePointer) {
    Button* below = button("below", 360, 640);
    Button* above = button("above", 380, 640);  // a later sibling is drawn over
    Canvas* overlay = Canvas::create(scene, "overlay");
    overlay->sortOrder = -1;  // drawn under the main canvas despite coming later
    Button* under = button("under", 360, 640, &overlay->gameObject());
    int b = 0, a = 0, u = 0;
    below->addListener([&] { ++b; });
    above->addListener([&] { ++a; });
    under->addListener([&] { ++u; });
    // The buttons are 200 wide: the lower covers x 260 to 460 and the upper 280 to 480. At 370
    // they overlap, at 270 only the lower one is there.
    tap(370, 640);
    EXPECT_EQ(a, 1);
    // The click stops at the topmost button and does not fall through to the ones beneath.
    EXPECT_EQ(b + u, 0);
    tap(270, 640);  // only the lower sibling reaches here
    EXPECT_EQ(b, 1);
    // A changed sort order has to count at the next tap with no further call, so the order cannot
    // be fixed when the canvas is created.
    overlay->sortOrder = 5;
    tap(370, 640);
    EXPECT_EQ(u, 1);
    EXPECT_EQ(scene.find("above"), &above->gameObject());
}

TEST_F(UiTest, ClickNeedsPressAndReleaseOnTheSameInteractableButton) {
    Button* play = button("play", 360, 640);
    Button* shop = button("shop", 360, 400);
    int shopClicks = 0;
    play->addListener([this] { ++clicks; });
    shop->addListener([&] { ++shopClicks; });

    tap(360, 640);
    EXPECT_EQ(clicks, 1) << "press and release on it";

    down(360, 640);
    frame();
    EXPECT_TRUE(play->isPressed());
    move(360, 400);
    // Move and release arrive in the same frame, so the release must be judged at the new
    // position, over the other button.
    up(360, 400);
    frame();
    EXPECT_EQ(clicks, 1) << "released on another button";
    EXPECT_EQ(shopClicks, 0) << "the other button was never pressed";
    EXPECT_FALSE(play->isPressed());

    down(360, 640);
    frame();
    up(360, 1000);
    frame();
    EXPECT_EQ(clicks, 1) << "released off every element";

    down(360, 640);
    // Queued before any frame has run. The press must not be lost just because the pointer is
    // already up again when the frame looks at it.
    up(360, 640);
    frame();
    EXPECT_EQ(clicks, 2) << "press and release in one frame";

    play->setInteractable(false);
    tap(360, 640);
    EXPECT_EQ(clicks, 2) << "not interactable";
    EXPECT_EQ(play->targetGraphic()->drawColor(), play->disabledColor);

    play->setInteractable(true);
    down(360, 640);
    frame();
    play->setInteractable(false);
    play->setInteractable(true);
    // When the release comes, the pointer is over the same pixel but the button is inactive, so
    // there is nothing there to click.
    play->gameObject().setActive(false);
    up(360, 640);
    frame();
    EXPECT_EQ(clicks, 2) << "hidden between press and release";
    // Bringing the button back must not deliver the earlier press late; the count checked at the
    // end is still 2.
    play->gameObject().setActive(true);

    down(360, 640);
    frame();
    scene.destroyImmediate(&play->gameObject());
    up(360, 640);
    frame();  // the pressed button is gone: nothing to click, nothing to crash
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiTest, ActionsMayChangeTheirButton) {
    Button* b = button("once", 360, 640);
    // The first action clears the list and destroys its own object; the second still runs
    // this time and neither runs again.
    b->addListener([&, b] {
        // Changes the list it is being called from, so the button cannot simply walk its live list
        // while the actions run.
        ++clicks;
        b->removeAllListeners();
        scene.destroy(&b->gameObject());
    });
    // Adds 10 where the first action adds 1, so the total tells which of them ran: 11 means both,
    // once each.
    b->addListener([this] { clicks += 10; });
    tap(360, 640);
    EXPECT_EQ(clicks, 11);
    tap(360, 640);
    EXPECT_EQ(clicks, 11);
    EXPECT_EQ(scene.find("once"), nullptr);
}

TEST_F(UiTest, PressTintsTheTargetImage) {
    Button* b = button("b", 360, 640);
    Image* img = b->targetGraphic();
    ASSERT_NE(img, nullptr) << "a button targets the image on its object";
    img->setColor(Color(1, 0, 0, 0.5f));
    down(360, 640);
    frame();
    // The drawn colour is the image's own colour times the tint: red 1 · 0.78 = 0.78, with the
    // alpha of 0.5 unchanged.
    EXPECT_EQ(img->drawColor(), Color(0.78f, 0, 0, 0.5f));
    EXPECT_EQ(img->color(), Color(1, 0, 0, 0.5f)) << "the tint leaves the image's own colour alone";
    move(360, 1000);
    frame();
    EXPECT_EQ(img->drawColor(), Color(1, 0, 0, 0.5f)) << "dragged off: not pressed-looking";
    // Ends the press, so the second half starts with no button held down.
    up(360, 1000);
    frame();

    // A button made before its image still tints it; an explicit target takes over.
    RectTransform* rt = createElement(scene, "late", &canvas->gameObject(), Vec2(50, 50));
    Button* late = rt->gameObject().addComponent<Button>();
    Image* lateImage = rt->gameObject().addComponent<Image>();
    late->setInteractable(false);
    // The new image is white, so its drawn colour is the tint itself. The button was added before
    // the image existed and must look for its target later than at its own creation.
    EXPECT_EQ(lateImage->drawColor(), late->disabledColor);
    late->setTargetGraphic(img);
    EXPECT_EQ(lateImage->drawColor(), Color(1, 1, 1, 1)) << "the old target is released";
    // Reads the tint and not the drawn colour, because this image still has its own
    // half-transparent red and the product would differ.
    EXPECT_EQ(img->tint, late->disabledColor);
}

// Whether the interface holds the pointer is decided where the press begins and lasts through the
// frame of the release. Without that last frame, the game could take the end of a button press as
// input of its own.
TEST_F(UiTest, PressOverAnElementIsCapturedUntilReleased) {
    button("pause", 360, 640);
    down(360, 640);
    frame();
    EXPECT_TRUE(eng.ui().isPointerOverElement());
    EXPECT_TRUE(eng.ui().pointerCaptured());
    move(360, 1000);
    frame();
    EXPECT_FALSE(eng.ui().isPointerOverElement());
    EXPECT_TRUE(eng.ui().pointerCaptured()) << "the press began on the button";
    up(360, 1000);
    frame();
    EXPECT_TRUE(eng.ui().pointerCaptured()) << "its release too";
    frame();
    EXPECT_FALSE(eng.ui().pointerCaptured());
    tap(360, 1000);
    EXPECT_FALSE(eng.ui().pointerCaptured()) << "a press on the road belongs to the game";
}

TEST_F(UiTest, WindowScaledToNothingIsNotHit) {
    Button* ok = button("ok", 360, 640);
    ok->addListener([this] { ++clicks; });
    ok->transform().setLocalScale(Vec3(0));  // a window at the start of its opening animation
    // At scale 0 the rectangle shrinks to the single point (360, 640), exactly where this tap
    // lands, so a hit test that counts edges as inside would still find it.
    tap(360, 640);
    EXPECT_EQ(clicks, 0);
    ok->transform().setLocalScale(Vec3(1));
    tap(360, 640);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, SliderFollowsThePointerAndReportsChanges) {
    RectTransform* rt = createElement(scene, "volume", &canvas->gameObject(), Vec2(400, 40));
    rt->setAnchors(Vec2(0, 0), Vec2(0, 0));
    rt->setAnchoredPosition(Vec2(360, 200));  // spans x 160..560
    Slider* s = rt->gameObject().addComponent<Slider>();
    RectTransform* fillRt = createElement(scene, "fill", &rt->gameObject(), Vec2(0, 0));
    fillRt->stretchToParent();
    Image* fill = fillRt->gameObject().addComponent<Image>();
    // Leaves the pointer to the slider beneath, as the fill lies over the whole of it.
    fill->raycastTarget = false;
    s->setFillImage(fill);
    std::vector<float> seen;
    s->addListener([&](float v) { seen.push_back(v); });

    s->setValue(0.25f);
    s->setValue(0.25f);   // unchanged: no event
    s->setValue(7);       // clamped
    s->setValue(std::numeric_limits<float>::quiet_NaN());  // ignored
    s->setValueWithoutNotify(0.5f);
    // Five calls, two events: 0.25 once, and 7 reported after clamping as 1. The repeat, the NaN
    // and the silent call add nothing.
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 1.0f}));
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.5f);
    // The test never sets the fill method, so handing the image to the slider must do it.
    EXPECT_EQ(fill->fillMethod, Image::FillMethod::Horizontal);

    seen.clear();
    // The value is the distance from the left edge over the width: (260 - 160) / 400 = 0.25 here
    // and (460 - 160) / 400 = 0.75 next. The small change in y has no effect.
    down(260, 200);   // a quarter along
    frame();
    move(460, 210);   // three quarters
    frame();
    move(900, 210);   // past the end: stays at the end
    frame();
    up(900, 210);
    frame();
    // Three moves, three events: the release happens at the end already reached and reports
    // nothing. Asserted, because the lines below index into the list.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NEAR(seen[0], 0.25f, 1e-5f);
    EXPECT_NEAR(seen[1], 0.75f, 1e-5f);
    EXPECT_NEAR(seen[2], 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(fill->fillAmount(), 1.0f);

    s->setInteractable(false);
    // The left end would set the value to 0 if the slider still reacted.
    tap(160, 200);
    EXPECT_FLOAT_EQ(s->value(), 1.0f);

    // A listener that replaces the whole list while it runs: it finishes, the new one waits.
    int replaced = 0, added = 0;
    s->onValueChanged.clear();
    s->addListener([&, s](float) {
        s->onValueChanged.clear();
        // Gives up the storage of the list as well, so a listener run straight from it would lose
        // its own captures in the middle of the call, before it uses s again below.
        s->onValueChanged.shrink_to_fit();
        s->addListener([&](float) { ++added; });
        ++replaced;
    });
    s->setValue(0.5f);
    EXPECT_EQ(replaced, 1);
    EXPECT_EQ(added, 0);
    // A different value is needed here, since setting 0.5 again would raise no event and the new
    // listener would not be reached.
    s->setValue(0.6f);
    EXPECT_EQ(added, 1);
}

TEST(ImageFill, AmountIsClamped) {
    Engine eng;
    Image* img = eng.scene().createObject("bar")->addComponent<Image>();
    struct Case {
        float in, out;
    } cases[] = {{0.3f, 0.3f}, {-1, 0}, {1.5f, 1}, {std::numeric_limits<float>::quiet_NaN(), 0},
                 {std::numeric_limits<float>::infinity(), 1}};
    for (const Case& c : cases) {
        // NaN fails every comparison, so a plain min and max clamp may let it through; it needs a
        // rule of its own and becomes 0, while infinity clamps to 1.
        img->setFillAmount(c.in);
        EXPECT_EQ(img->fillAmount(), c.out) << c.in;
    }
}

TEST_F(UiTest, FindsElementsByNameForScriptedClicks) {
    Button* play = button("playButton", 200, 300);
    GameObject* hidden = &button("hiddenButton", 500, 500)->gameObject();
    hidden->setActive(false);
    // Shares its name with the real button, so the search must pass over objects that are not
    // interface elements instead of taking the first match.
    scene.createObject("playButton");  // a scene object without a rectangle is no element

    EXPECT_EQ(eng.ui().findElement("playButton"), &play->gameObject());
    EXPECT_EQ(eng.ui().findElement("hiddenButton"), nullptr);
    EXPECT_EQ(eng.ui().findElement("nothing"), nullptr);

    auto centre = eng.ui().elementScreenCentre(play->gameObject());
    ASSERT_TRUE(centre.has_value());
    EXPECT_NEAR(centre->x, 200, 1e-3f);
    EXPECT_NEAR(centre->y, 300, 1e-3f);

    // In a window of twice the size the same button sits at twice the pixels, and a click
    // there lands on it.
    eng.setScreenSize(1440, 2560);
    // Asked again right after the resize, with no frame in between, so the centre must be worked
    // out from the present window: a scale of 2 turns 200 into 400.
    centre = eng.ui().elementScreenCentre(play->gameObject());
    ASSERT_TRUE(centre.has_value());
    EXPECT_NEAR(centre->x, 400, 1e-3f);
    EXPECT_NEAR(centre->y, 600, 1e-3f);
    play->addListener([this] { ++clicks; });
    tap(centre->x, centre->y);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, WorldCanvasPlacesElementsUnderItsTransform) {
    Canvas* board = Canvas::create(scene, "board", Canvas::RenderMode::WorldSpace);
    board->transform().setPosition(Vec3(0, 5, 40));
    board->transform().setLocalScale(Vec3(0.01f));
    board->rectTransform()->setSizeDelta(Vec2(400, 200));
    RectTransform* sign = createElement(scene, "sign", &board->gameObject(), Vec2(100, 50), Vec2(100, 0));
    // The sign is 100 units right of the board's centre, and the board's scale of 0.01 makes that
    // 1 world unit, so the centre lands at (0 + 1, 5, 40).
    Vec3 centre = sign->transform().transformPoint(Vec3(sign->rect().center(), 0));
    EXPECT_NEAR(centre.x, 1.0f, 1e-4f);
    EXPECT_NEAR(centre.y, 5.0f, 1e-4f);
    EXPECT_NEAR(centre.z, 40.0f, 1e-4f);
    // An element on a world canvas has no fixed place on the screen, which is why the result is
    // optional and a caller has to check it.
    EXPECT_FALSE(eng.ui().elementScreenCentre(sign->gameObject()).has_value());
}

TEST(Sprites, SheetsByPathInOrder) {
    Resources res;
    res.registerSheet("Images/icons", {"coin", "diamond", "pliers"});
    auto icons = res.loadAll("Images/icons");
    ASSERT_EQ(icons.size(), 3u);
    EXPECT_EQ(icons[1]->name, "diamond");
    // A sprite's index is its place in the registered list, counted from 0, so 3 in the check
    // below is one past the end.
    EXPECT_EQ(icons[1]->index, 1);
    EXPECT_EQ(icons[1]->sheet, "Images/icons");
    // An unknown path gives an empty list and a bad index gives null, so callers test the result
    // and need not catch anything.
    EXPECT_TRUE(res.loadAll("Images/none").empty());
    EXPECT_EQ(res.sprite("Images/icons", 3), nullptr);
    EXPECT_EQ(res.sprite("Images/icons", -1), nullptr);
    EXPECT_EQ(res.find("Images/icons", "pliers"), icons[2]);

    // Registering the sheet again replaces its list; an image still showing an old sprite
    // keeps a valid picture.
    res.registerSheet("Images/icons", {"wrench"});
    EXPECT_EQ(res.loadAll("Images/icons").size(), 1u);
    // Reads through a pointer obtained before the list was replaced, so the old sprites must
    // outlive their sheet's new registration.
    EXPECT_EQ(icons[2]->name, "pliers");
    // Registering a path twice must not list it twice.
    EXPECT_EQ(res.sheetPaths(), (std::vector<std::string>{"Images/icons"}));
}

}  // namespace
}  // namespace lh
