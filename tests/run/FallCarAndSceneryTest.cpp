// The falling car (lanes, one event at a time, the flash ending dark, the fire it leaves) and
// the scenery helpers (sliding with the screen's width, effects near the camera only).
#include <cmath>
#include <set>

#include "RunFixture.h"
#include "platform/Camera.h"
#include "platform/Render.h"
#include "run/AdaptiveObject.h"
#include "run/FallCarController.h"
#include "run/HideByDistance.h"

namespace lh {
namespace {

// Steps a small scene frame by frame and reads the components' public state after each change. The
// first fixture keeps one event object that starts inactive: a test activates it, the controller
// plays the event and switches the object off again, so one object serves repeated events. The
// second fixture supplies only a camera, and its tests add the object they examine. Every change
// to an object or to the camera needs a step before its effect can be read.
class FallCarTest : public RunFixture {
protected:
    FallCarController* fc = nullptr;
    GameObject* ev = nullptr;
    // Shared by both planes, so one alpha value tells what the controller wrote to either of them.
    MaterialRef planes;

    void SetUp() override {
        RunFixture::SetUp();
        // Registered before build, whose callback looks this prefab up by name.
        templates.push_back(
            std::make_unique<ObjectTemplate>("Fire", [](Scene& s) { return s.createObject("Fire"); }));
        planes = std::make_shared<Material>("planes");
        build({}, [&](Scene& s) {
            // Created inactive so that all the references below are wired before the first
            // activation starts an event.
            ev = s.createObject("FallCar", nullptr, false);
            fc = ev->addComponent<FallCarController>();
            fc->carTransform = &s.createObject("Car", ev)->transform();
            fc->flarePlaneObject = s.createObject("Marker", ev);
            // Walks over the addresses of the two pointers, because the pointers themselves are
            // being filled in.
            for (Renderer** r : {&fc->planeLeftRenderer, &fc->planeRightRenderer}) {
                auto* mr = s.createObject("Plane", ev)->addComponent<MeshRenderer>();
                mr->setSharedMaterial(planes);
                *r = mr;
            }
            fc->haloLeft = s.createObject("Halo", ev);
            fc->fireExplosionPrefab = find("Fire");
        });
        step();
    }
    int fires() const {
        int n = 0;
        // Objects already marked for destruction can still be in the list, so they are left out of
        // the count.
        for (GameObject* o : eng->scene().objects()) n += o && !o->destroyRequested() && o->name() == "Fire";
        return n;
    }
};

TEST_F(FallCarTest, EachEventPicksALaneAndLandsOnItThenLeavesAFireForTwoSeconds) {
    std::set<int> sides;
    for (int i = 0; i < 20; ++i) {
        ev->setActive(true);
        step();
        const int side = fc->side;
        sides.insert(side);
        // For side -1 this means a rotation of 135, a middle x of 20, the marker at x = -9 and a
        // landing at x = -10.5; for side 1 it is 45, -20, 9 and 7.5.
        EXPECT_EQ(fc->finishRot, 90 - 45 * side);
        EXPECT_EQ(fc->middleX, -20 * side);
        EXPECT_FLOAT_EQ(fc->flarePlaneObject->transform().position().x, 9.0f * side);
        stepSeconds(2.6f);
        EXPECT_FALSE(ev->activeSelf());
        const Vec3 car = fc->carTransform->position();
        EXPECT_NEAR(car.x, -1.5f + 9.0f * side, 1e-3);
        EXPECT_NEAR(car.z, 40, 1e-3);
        EXPECT_EQ(fires(), 1);
        // Long enough even for a fire made at the very end of the previous wait. It has to be gone
        // before the next round, or that round would count two.
        stepSeconds(2.1f);
        EXPECT_EQ(fires(), 0);
    }
    // If the lanes are equally likely, 20 events miss one of them with a chance of about 3 *
    // (2/3)^20, below 0.1 %.
    EXPECT_EQ(sides, (std::set<int>{-1, 0, 1}));
}

TEST_F(FallCarTest, ActivatingARunningEventChangesNothing) {
    ev->setActive(true);
    stepSeconds(1);
    const int side = fc->side;
    const Vec3 car = fc->carTransform->position();
    ev->setActive(true);
    step();
    // A restart could draw the same lane by chance, so the position is compared as well.
    EXPECT_EQ(fc->side, side);
    EXPECT_GT(glm::length(fc->carTransform->position() - car), 0.0f);  // still in flight, not restarted
    EXPECT_LT(fc->carTransform->position().z, car.z);
}

TEST_F(FallCarTest, TheFlashEndsDarkSoTheGlowIsHiddenAtTheLanding) {
    ev->setActive(true);
    float peak = 0;
    bool glowShown = false;
    for (int f = 0; f < 100; ++f) {
        // The planes show the intensity the flash had when the frame began.
        const float before = fc->haloValue;
        step();
        peak = std::max(peak, fc->haloValue);
        glowShown = glowShown || fc->haloLeft->activeSelf();
        EXPECT_FLOAT_EQ(planes->color.a, before);
    }
    EXPECT_GT(peak, 0.5f);
    EXPECT_TRUE(glowShown);
    // 100 frames at 60 a second are only about 1.67 s; this brings the total to about 2.17 s.
    stepSeconds(0.5f);  // 1.8 s of flashing are over
    EXPECT_EQ(fc->haloValue, 0);
    EXPECT_FALSE(fc->haloLeft->activeSelf());
}

class SceneryTest : public RunFixture {
protected:
    Camera* cam = nullptr;
    void SetUp() override {
        RunFixture::SetUp();
        build({}, [&](Scene& s) {
            GameObject* c = s.createObject("Camera");
            c->setTag("MainCamera");
            cam = c->addComponent<Camera>();
        });
        step();
    }
};

TEST_F(SceneryTest, AdaptiveObjectSlidesWithTheVisibleWidthAndStaysOnItsTrack) {
    GameObject* o = scene().createObject("Sign");
    auto* ad = o->addComponent<AdaptiveObject>();
    ad->minPos = Vec3(0, 0, 10);
    ad->maxPos = Vec3(10, 0, 10);
    step();
    // The distance from the camera at the origin to the middle of the track, (5, 0, 10). With a 60
    // degree vertical view the visible height there is h = 12.9.
    const float depth = std::sqrt(125.0f);
    const float h = 2 * depth * std::tan(30 * kDeg2Rad);
    struct Case {
        float aspect, coef, expectX;
    };
    // At aspect 5 the width is about 64.6 against 5.3 at 0.41, and half the difference, 29.6, is
    // cut to 10. At 0.2 the half difference is -1.4 and is cut to 0. The rows share one object, so
    // a position that built up from frame to frame would fail the third row.
    const Case cases[] = {
        {0.41f, 1, 0},          // visible width = 0.41 of the height: on minPos
        {0.41f + 6 / h, 1, 3},  // 6 units wider: half of it
        {0.41f + 6 / h, 0, 0},  // coef 0 keeps it on minPos
        {5, 1, 10},             // very wide: held on maxPos
        {0.2f, 1, 0},           // narrower than the track allows: held on minPos
    };
    for (const Case& c : cases) {
        cam->setAspect(c.aspect);
        ad->coef = c.coef;
        step();
        EXPECT_NEAR(o->transform().localPosition().x, c.expectX, 1e-3) << c.aspect << " " << c.coef;
        EXPECT_NEAR(o->transform().localPosition().z, 10, 1e-4);
    }
}

TEST_F(SceneryTest, EffectPlaysOnlyWithinItsDistanceOfTheCamera) {
    GameObject* o = scene().createObject("Steam");
    auto* ps = o->addComponent<ParticleSystem>();
    // Looping keeps the effect from ending by itself, so that distance alone decides whether it
    // plays.
    ps->looping = true;
    o->addComponent<HideByDistance>()->distance = 150;
    o->transform().setPosition(Vec3(0, 0, 150));
    step();
    step();
    EXPECT_FALSE(ps->isPlaying());  // exactly at the distance: stopped
    o->transform().setPosition(Vec3(0, 0, 149));
    step();
    EXPECT_TRUE(ps->isPlaying());
    o->transform().setPosition(Vec3(0, 0, 400));
    step();
    EXPECT_FALSE(ps->isPlaying());
}

}  // namespace
}  // namespace lh
