// The interface widgets: the tool circle's number and fill, the slider-following bar, the
// disabled-button material, sprite-sheet frames in game time, the fixed quad, drag-to-turn,
// and the frame-time readout.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "widgets/ButtonMaterial.h"
#include "widgets/FpsDisplay.h"
#include "widgets/GyroTest.h"
#include "widgets/ProgressBarCircle.h"
#include "widgets/ProgressBarSteps.h"
#include "widgets/RotateObjectByMouse.h"
#include "widgets/TextureSheetAnimation.h"
#include "widgets/TextureTile.h"

namespace lh {
namespace {

// Each test builds a small scene on its own Engine, drives it through setters, ticks and pointer
// events, and reads the outcome back from the text, image, material, mesh or transform. GoogleTest
// makes a new fixture for each test, so no scene, clock or input state carries over. Many tests
// create the object inactive (the false argument), add components and set fields, and activate it
// last, so that a widget's start-up finds everything it needs in place.
struct WidgetsTest : ::testing::Test {
    Engine eng;
    Scene& scene() { return eng.scene(); }
};

TEST_F(WidgetsTest, ProgressCircleReadsTenTimesItsFill) {
    GameObject* o = scene().createObject("circle", nullptr, false);
    // The fill starts at 0.7 so that the zero read after activation shows that start-up resets it.
    o->addComponent<Image>()->setFillAmount(0.7f);
    auto* c = o->addComponent<ProgressBarCircle>();
    c->text = scene().createObject("n")->addComponent<Text>();
    o->setActive(true);
    // The test never assigns bar: the widget has to find the Image on its own object.
    EXPECT_EQ(c->bar, o->getComponent<Image>());
    EXPECT_EQ(c->bar->fillAmount(), 0);  // starts empty
    EXPECT_EQ(c->text->text(), "0");
    struct Case {
        float value;
        const char* text;
    };
    // The label drops a needless decimal: 1.0 gives "10", but 0.25 gives "2.5". Past full, the two
    // part ways: 1.7 still reads "17" while the fill stops at 1.
    const Case cases[] = {{3 / 10.0f, "3"}, {1.0f, "10"}, {0.0f, "0"}, {0.25f, "2.5"}, {1.7f, "17"}};
    for (const Case& k : cases) {
        c->setValue(k.value);
        EXPECT_EQ(c->text->text(), k.text) << k.value;
        EXPECT_FLOAT_EQ(c->bar->fillAmount(), std::min(k.value, 1.0f)) << k.value;
    }
}

TEST_F(WidgetsTest, StepsBarFollowsItsSlider) {
    auto* slider = scene().createObject("slider")->addComponent<Slider>();
    slider->setValue(0.25f);
    GameObject* o = scene().createObject("bar", nullptr, false);
    o->addComponent<ProgressBarSteps>()->slider = slider;
    o->setActive(true);
    // No tick runs before this check or the next ones, so the bar must take the slider's value on
    // activation and then follow each change at once, not on a later frame.
    EXPECT_FLOAT_EQ(o->transform().localScale().x, 0.25f);
    slider->setValue(0.8f);
    EXPECT_FLOAT_EQ(o->transform().localScale().x, 0.8f);
    EXPECT_FLOAT_EQ(o->transform().localScale().y, 1);
}

TEST_F(WidgetsTest, ButtonMaterialFollowsInteractable) {
    auto def = std::make_shared<Material>("default");
    auto off = std::make_shared<Material>("disabled");
    auto authored = std::make_shared<Material>("authored");
    GameObject* o = scene().createObject("btn", nullptr, false);
    o->addComponent<Image>()->material = authored;
    o->addComponent<Button>();
    auto* bm = o->addComponent<ButtonMaterial>();
    bm->defaultMaterial = def;
    bm->disabledMaterial = off;
    o->setActive(true);
    eng.tick(0.016f);
    EXPECT_EQ(bm->image->material, authored);  // kept until the first change
    bm->button->setInteractable(false);
    eng.tick(0.016f);
    EXPECT_EQ(bm->image->material, off);
    bm->button->setInteractable(true);
    eng.tick(0.016f);
    // Enabling the button again puts on the default material, not the authored one it began with.
    EXPECT_EQ(bm->image->material, def);
}

TEST_F(WidgetsTest, SheetCyclesInGameTime) {
    auto mat = std::make_shared<Material>("sheet");
    GameObject* o = scene().createObject("fx", nullptr, false);
    o->addComponent<MeshRenderer>()->setSharedMaterial(mat);
    auto* anim = o->addComponent<TextureSheetAnimation>();
    o->setActive(true);
    EXPECT_EQ(mat->textureScale, Vec2(0.5f, 0.5f));
    // Activation has already moved the sheet on to frame 1, so the record starts there and not at
    // 0.
    std::vector<int> frames{anim->index};
    // A frame covers half the sheet each way, and the index runs along x first: index 2 wraps back
    // to x 0 with y at 0.5.
    const Vec2 offsets[] = {Vec2(0, 0), Vec2(0.5f, 0), Vec2(0, 0.5f), Vec2(0.5f, 0.5f)};
    EXPECT_EQ(mat->textureOffset, offsets[1]);
    for (int i = 0; i < 40; ++i) {
        eng.tick(0.01f);
        // Only changes are recorded, so a skipped frame or a wrong wrap from 3 to 0 would show in
        // the list.
        if (anim->index != frames.back()) {
            frames.push_back(anim->index);
            EXPECT_EQ(mat->textureOffset, offsets[anim->index]);
        }
    }
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 0}));  // 0.1 s per frame
    eng.time().setTimeScale(0);
    const int held = anim->index;
    // These ticks add up to 0.5 s, several frames' worth, so an animation that ignored the time
    // scale would move here.
    for (int i = 0; i < 50; ++i) eng.tick(0.01f);
    EXPECT_EQ(anim->index, held);
}

TEST_F(WidgetsTest, TileKeepsAFixedQuad) {
    auto mesh = MeshFactory::box();
    GameObject* o = scene().createObject("tile", nullptr, false);
    o->addComponent<MeshRenderer>()->setMesh(mesh);
    o->addComponent<TextureTile>();
    o->setActive(true);
    eng.tick(0.016f);
    // The widget reshapes the mesh it was given, so the test's own handle sees the four corners.
    // The size is asserted first because the lines below index up to 3.
    ASSERT_EQ(mesh->positions().size(), 4u);
    EXPECT_EQ(mesh->positions()[3], Vec3(100, 100, 0));
    EXPECT_EQ(mesh->positions()[1], Vec3(100, 0, 0));
}

TEST_F(WidgetsTest, DragTurnsTheRotorAndTheDog) {
    GameObject* camObj = scene().createObject("Main Camera");
    camObj->setTag("MainCamera");
    camObj->addComponent<Camera>();
    // From here the camera faces the rotor at the origin, so a press at the screen's centre lands
    // on its collider.
    camObj->transform().setPosition(Vec3(0, 0, -10));
    GameObject* rotor = scene().createObject("rotor");
    rotor->addComponent<BoxCollider>()->size = Vec3(4, 4, 1);
    auto* rot = rotor->addComponent<RotateObjectByMouse>();
    GameObject* dog = scene().createObject("dog");
    const Vec2 centre(eng.screenWidth() / 2.0f, eng.screenHeight() / 2.0f);

    // Press, move and release each get their own tick, so the widget sees one frame in which the
    // pointer moves while held.
    auto drag = [&](const Vec2& from, float dx) {
        eng.input().pointerDown(from);
        eng.tick(0.016f);
        eng.input().pointerMove(from + Vec2(dx, 0));
        eng.tick(0.016f);
        eng.input().pointerUp(from + Vec2(dx, 0));
        eng.tick(0.016f);
    };
    // In the main menu only the rotor turns.
    drag(centre, 10);  // axis 1 → 280 × (−π/180) degrees
    // This comes to about -4.89 and is still in degrees, so glm::radians is applied again below,
    // as angleAxis takes radians.
    const float a = 280 * (-3.14159265f / 180.0f);
    EXPECT_TRUE(sameQuat(rotor->transform().localRotation(), glm::angleAxis(glm::radians(a), Vec3(0, 0, 1))));
    EXPECT_TRUE(sameQuat(dog->transform().localRotation(), identityQuat()));
    // In the store the dog turns about its up axis too.
    rot->dog = dog;
    drag(centre, 10);
    // The dog was unturned until now, so its whole rotation is this one stroke, about y where the
    // rotor turns about z.
    EXPECT_TRUE(sameQuat(dog->transform().localRotation(), glm::angleAxis(glm::radians(a), Vec3(0, 1, 0))));
    // A drag that starts off the rotor turns nothing.
    const Quat before = dog->transform().localRotation();
    // The point (5, 5) lies in a corner of the screen, away from the rotor's collider.
    drag(Vec2(5, 5), 10);
    EXPECT_TRUE(sameQuat(dog->transform().localRotation(), before));
    // Movement that comes with the release is not a drag.
    eng.input().pointerDown(centre);
    eng.tick(0.016f);
    // The distance is the same 10 pixels as in the drags above, but no tick sees the pointer moved
    // while still held.
    eng.input().pointerUp(centre + Vec2(10, 0));
    eng.tick(0.016f);
    EXPECT_TRUE(sameQuat(dog->transform().localRotation(), before));
}

TEST_F(WidgetsTest, FrameTimeReadout) {
    GameObject* o = scene().createObject("fps", nullptr, false);
    auto* t = o->addComponent<Text>();
    // The placeholder makes the empty text after activation proof that start-up clears it.
    t->setText("placeholder");
    auto* fps = o->addComponent<FpsDisplay>();
    o->setActive(true);
    EXPECT_EQ(t->text(), "");
    EXPECT_TRUE(fps->showing);
    // Five seconds of even frames give a steady reading: 1/60 s is 16.67 ms, shown to one decimal.
    for (int i = 0; i < 300; ++i) eng.tick(1.0f / 60);
    EXPECT_EQ(t->text(), "16.7 ms (60 fps)");
    fps->setShowing(false);
    eng.tick(1.0f / 60);
    EXPECT_EQ(t->text(), "");
    EXPECT_EQ(fps->displayText(), "");
}

TEST_F(WidgetsTest, GyroLeavesTheParentAloneWithoutAGyroscope) {
    GameObject* parent = scene().createObject("parent");
    // The parent starts at 30 degrees, not at identity, so a widget that reset the rotation would
    // be caught too.
    parent->transform().setRotation(yawDeg(30));
    scene().createObject("gyro", parent)->addComponent<GyroTest>();
    eng.tick(0.016f);
    EXPECT_TRUE(sameQuat(parent->transform().rotation(), yawDeg(30)));
}

}  // namespace
}  // namespace lh
