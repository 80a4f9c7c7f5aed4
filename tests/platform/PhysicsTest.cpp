// Contact volumes and rays: swept contacts that a fast obstacle cannot skip, enter calls to
// both sides exactly once per touch, enter calls that destroy things, and the camera's rays.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/Scene.h"

namespace lh {
namespace {

// Shared by every World in the process, so it has to be emptied before each test and each table
// case. Entries are copied strings and stay readable after the objects they name are destroyed.
std::vector<std::string> g_contacts;

// Records "self<other" for every contact its object enters.
struct ContactLog : Component {
    void onContactEnter(Collider& other) override {
        g_contacts.push_back(gameObject().name() + "<" + other.gameObject().name());
    }
};

// Moves its object along a constant velocity, in world units per second of game time.
struct Mover : Component {
    // Stays zero unless set. A frame moves the object by velocity times that frame's delta, so
    // -150 at 60 fps is a step of -2.5.
    Vec3 velocity{0};
    void update() override { transform().translate(velocity * engine().time().deltaTime()); }
};

// A fresh engine with helpers to fill its scene. eng must be declared before scene, because
// members initialise in declaration order and the reference is taken from the engine.
struct World {
    Engine eng;
    Scene& scene = eng.scene();

    // pos is the centre and size the full edge lengths, so a unit box reaches 0.5 each way. The
    // object is returned so that a test can turn, scale or move it before the first tick.
    GameObject* box(const std::string& name, Vec3 pos, Vec3 size, Vec3 velocity = Vec3(0)) {
        GameObject* o = scene.createObject(name);
        o->transform().setPosition(pos);
        o->addComponent<BoxCollider>()->size = size;
        o->addComponent<ContactLog>();
        // A Mover is added just for a non-zero velocity; other objects stay put unless the test
        // moves them.
        if (velocity != Vec3(0)) o->addComponent<Mover>()->velocity = velocity;
        return o;
    }
    GameObject* sphere(const std::string& name, Vec3 pos, float radius, Vec3 velocity = Vec3(0)) {
        GameObject* o = scene.createObject(name);
        o->transform().setPosition(pos);
        o->addComponent<SphereCollider>()->radius = radius;
        o->addComponent<ContactLog>();
        if (velocity != Vec3(0)) o->addComponent<Mover>()->velocity = velocity;
        return o;
    }
    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) eng.tick(dt);
    }
    int count(const std::string& entry) const {
        int n = 0;
        // The comparison binds tighter than +=, so each exact match adds one.
        for (auto& c : g_contacts) n += c == entry;
        return n;
    }
};

struct PhysicsTest : ::testing::Test, World {
    void SetUp() override { g_contacts.clear(); }
};

TEST_F(PhysicsTest, ContactTable) {
    struct Case {
        const char* name;
        int fps;
        int frames;
        int expectedEnters;  // on each side
        // A plain function pointer, so the lambdas in the table cannot capture; all they build on
        // is the World passed in. They must name their objects "dog" and "wall", since the loop
        // counts those two names.
        void (*build)(World&);
    };
    const std::vector<Case> cases = {
        {"boxes at rest overlapping enter once", 60, 10, 1,
         [](World& t) {
             t.box("dog", Vec3(0), Vec3(1));
             // Centres 0.9 apart with half sizes adding to 1.0: an overlap of 0.1. The next case
             // sits at 1.1 and leaves a gap of 0.1.
             t.box("wall", Vec3(0.9f, 0, 0), Vec3(1));
         }},
        {"boxes apart never enter", 60, 10, 0,
         [](World& t) {
             t.box("dog", Vec3(0), Vec3(1));
             t.box("wall", Vec3(1.1f, 0, 0), Vec3(1));
         }},
        {"sphere touching a box face", 60, 5, 1,
         [](World& t) {
             t.sphere("dog", Vec3(0), 0.5f);
             // The sphere reaches z = 0.5 and the box's near face is at 0.4.
             t.box("wall", Vec3(0, 0, 0.9f), Vec3(1));
         }},
        {"sphere beside a box corner: bounds overlap, volumes do not", 60, 5, 0,
         [](World& t) {
             t.sphere("dog", Vec3(0), 0.5f);
             // The box's nearest edge is at x = z = 0.4, about 0.57 from the sphere's centre and
             // so outside its radius of 0.5, though both bounds share the strip from 0.4 to 0.5.
             t.box("wall", Vec3(0.9f, 0, 0.9f), Vec3(1));
         }},
        {"spheres", 60, 5, 1,
         [](World& t) {
             t.sphere("dog", Vec3(0), 0.5f);
             // The centres are about 0.99 apart, just under the radii's sum of 1.0.
             t.sphere("wall", Vec3(0.7f, 0.7f, 0), 0.5f);
         }},
        // 2.5 units a frame against a 1-unit wall: no frame ends with them overlapping.
        {"fast wall at 60 fps", 60, 20, 1,
         [](World& t) {
             t.box("dog", Vec3(0), Vec3(1));
             // Contact needs the centres less than 1.0 apart in z. The wall's stops include 3.7,
             // 1.2 and -1.3, so it steps right over the dog and only a swept test finds the touch.
             t.box("wall", Vec3(0, 0, 11.2f), Vec3(6, 3, 1), Vec3(0, 0, -150));
         }},
        {"fast wall at 20 fps", 20, 20, 1,
         [](World& t) {
             t.box("dog", Vec3(0), Vec3(1));
             // 50 units a second at 20 fps is the same 2.5 step, so the same stops are met at the
             // longer frame time.
             t.box("wall", Vec3(0, 0, 11.2f), Vec3(6, 3, 1), Vec3(0, 0, -50));
         }},
        {"fast sphere through a wall", 20, 20, 1,
         [](World& t) {
             t.sphere("dog", Vec3(0), 0.4f);
             t.box("wall", Vec3(0, 0, 11.2f), Vec3(6, 3, 1), Vec3(0, 0, -50));
         }},
        {"fast wall in the next lane", 20, 20, 0,
         [](World& t) {
             // The wall covers x from -3 to 3 and the dog ends at -8.5. The sweep may stretch the
             // wall along its motion but not sideways.
             t.box("dog", Vec3(-9, 0, 0), Vec3(1));
             t.box("wall", Vec3(0, 0, 11.2f), Vec3(6, 3, 1), Vec3(0, 0, -50));
         }},
        {"slow wall overlapping for many frames enters once", 60, 120, 1,
         [](World& t) {
             t.box("dog", Vec3(0), Vec3(1));
             // Two units a second for two seconds takes the wall from z = 3 to about -1. The
             // volumes overlap for roughly the second half, and all those frames must give one
             // enter.
             t.box("wall", Vec3(0, 0, 3), Vec3(6, 3, 1), Vec3(0, 0, -2));
         }},
        {"turned box: its world bounds cover the turn", 60, 3, 1,
         [](World& t) {
             t.box("dog", Vec3(0, 0, 4), Vec3(1));
             // Turned, the 10-unit side lies along z and reaches 5, past the dog at 4. Unturned,
             // the wall would end at z = 0.5 and miss it.
             t.box("wall", Vec3(0), Vec3(10, 1, 1))->transform().setRotation(yawDeg(90));
         }},
        {"scaled sphere", 60, 3, 1,
         [](World& t) {
             t.box("dog", Vec3(0), Vec3(1));
             // Scale 4 makes the radius 2, so the sphere reaches back to z = 0. Unscaled it would
             // stop at 1.5, clear of the dog's face at 0.5.
             t.sphere("wall", Vec3(0, 0, 2), 0.5f)->transform().setLocalScale(Vec3(4));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World t;
        // SetUp runs once for the whole table, so without this the enters of earlier cases would
        // be counted again.
        g_contacts.clear();
        c.build(t);
        t.frames(c.frames, 1.0f / static_cast<float>(c.fps));
        EXPECT_EQ(t.count("dog<wall"), c.expectedEnters);
        EXPECT_EQ(t.count("wall<dog"), c.expectedEnters);
    }
}

TEST_F(PhysicsTest, TouchingAgainAfterSeparatingEntersAgain) {
    box("dog", Vec3(0), Vec3(1));
    GameObject* wall = box("wall", Vec3(0.5f, 0, 0), Vec3(1));
    frames(3);
    // The frames after this move let the pair be seen apart; without them the return would be one
    // unbroken touch and no second enter would come.
    wall->transform().setPosition(Vec3(0, 0, 5));
    frames(3);
    wall->transform().setPosition(Vec3(0, 0, 0.5f));
    frames(3);
    EXPECT_EQ(count("dog<wall"), 2);
}

TEST_F(PhysicsTest, DeactivatedVolumeLeavesSilentlyAndEntersAfreshWhenBack) {
    box("dog", Vec3(0), Vec3(1));
    GameObject* wall = box("wall", Vec3(0.5f, 0, 0), Vec3(1));
    frames(2);
    wall->setActive(false);
    frames(2);
    // The pair must be forgotten while the wall is inactive, or reactivating it in the same place
    // would look like a touch already reported.
    EXPECT_EQ(eng.physics().touchingPairCount(), 0u);
    EXPECT_EQ(count("dog<wall"), 1);
    wall->setActive(true);  // a pooled copy handed out again where it still overlaps
    frames(2);
    EXPECT_EQ(count("dog<wall"), 2);
}

TEST_F(PhysicsTest, PlacedFarAwayIsNotSweptThroughEverythingBetween) {
    // A pooled obstacle put back at the far end of the road in one frame.
    box("dog", Vec3(0), Vec3(1));
    GameObject* wall = box("wall", Vec3(0, 0, -90), Vec3(6, 3, 1));
    // Gives the wall a previous position to sweep from. The jump that follows, from -90 to 500,
    // passes straight through the dog and must count as placement, not motion.
    frames(2);
    wall->transform().setPosition(Vec3(0, 0, 500));
    frames(2);
    EXPECT_EQ(count("dog<wall"), 0);
}

TEST_F(PhysicsTest, VolumeCreatedThisFrameStartsWhereItIsPlaced) {
    box("dog", Vec3(0), Vec3(1));
    frames(1);
    // The line from -10 to 10 crosses the dog. A sweep begun at the creation position would report
    // a touch that never happened.
    GameObject* wall = box("wall", Vec3(0, 0, -10), Vec3(6, 3, 1));
    wall->transform().setPosition(Vec3(0, 0, 10));  // moved before its first step
    frames(2);
    EXPECT_EQ(count("dog<wall"), 0);
}

TEST_F(PhysicsTest, DestroyingInsideEnterCallsIsSafe) {
    // The coin removes itself at once; the dog's handler removes a second coin it also touched.
    struct Collect : Component {
        void onContactEnter(Collider&) override { scene().destroyImmediate(&gameObject()); }
    };
    struct Greedy : Component {
        void onContactEnter(Collider& other) override {
            // Coin2 goes while contacts are still being handed out, so its own pending pair with
            // the dog must be dropped. The lookup gives null once it is gone, which makes later
            // calls harmless.
            if (GameObject* o = scene().findAny("coin2")) scene().destroyImmediate(o);
            if (other.gameObject().name() == "coin1") scene().destroy(&other.gameObject());
        }
    };
    GameObject* dog = box("dog", Vec3(0), Vec3(1));
    dog->addComponent<Greedy>();
    box("coin1", Vec3(0, 0, 0.5f), Vec3(1))->addComponent<Collect>();
    box("coin2", Vec3(0, 0, 0.6f), Vec3(1))->addComponent<Collect>();
    // The bystander: it removes nothing, and its contact with the dog must still reach both sides
    // despite the removals around it.
    box("coin3", Vec3(0, 0, -0.5f), Vec3(1));
    frames(3);
    EXPECT_EQ(scene.findAny("coin1"), nullptr);
    EXPECT_EQ(scene.findAny("coin2"), nullptr);
    EXPECT_EQ(count("dog<coin3"), 1);
    EXPECT_EQ(count("coin3<dog"), 1);
    EXPECT_EQ(count("dog<coin2") + count("coin2<dog"), 0);

    // The dog itself goes inside its first enter call.
    struct SelfDestruct : Component {
        void onContactEnter(Collider&) override { scene().destroyImmediate(&gameObject()); }
    };
    // Placed 20 units away so that it meets none of the first group.
    GameObject* cat = box("cat", Vec3(20, 0, 0), Vec3(1));
    cat->addComponent<SelfDestruct>();
    box("bomb1", Vec3(20, 0, 0.5f), Vec3(1));
    box("bomb2", Vec3(20, 0, -0.5f), Vec3(1));
    frames(2);
    EXPECT_EQ(scene.findAny("cat"), nullptr);
    // The sum is checked because either bomb may come first; after that one call the cat is gone
    // and the other must not be delivered.
    EXPECT_EQ(count("cat<bomb1") + count("cat<bomb2"), 1);
}

TEST_F(PhysicsTest, RayHitsTheNearestLiveVolume) {
    // Created farthest first, so taking the first volume found would give the wrong answer.
    box("far", Vec3(0, 0, 15), Vec3(1));
    box("near", Vec3(0, 0, 5), Vec3(1));
    sphere("middle", Vec3(0, 0, 10), 1);
    GameObject* hidden = box("hidden", Vec3(0, 0, 3), Vec3(1));
    hidden->setActive(false);

    auto hit = eng.physics().raycast(Ray{Vec3(0), Vec3(0, 0, 2)});  // direction need not be unit
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name(), "near");
    // The near face is at 5 - 0.5 = 4.5. The distance is in world units although the direction has
    // length 2; measured in direction lengths it would be 2.25.
    EXPECT_NEAR(hit->distance, 4.5f, 1e-4f);
    EXPECT_NEAR(hit->point.z, 4.5f, 1e-4f);

    // Starting inside "near": it is not hit, the sphere is.
    hit = eng.physics().raycast(Ray{Vec3(0, 0, 5), Vec3(0, 0, 1)});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name(), "middle");
    // The sphere's front is at 10 - 1 = 9, four units from the start at 5.
    EXPECT_NEAR(hit->distance, 4.0f, 1e-4f);

    EXPECT_FALSE(eng.physics().raycast(Ray{Vec3(0), Vec3(0, 0, 1)}, 4.0f));  // out of reach
    EXPECT_FALSE(eng.physics().raycast(Ray{Vec3(0), Vec3(0, 0, -1)}));
}

TEST_F(PhysicsTest, RayMeetsATurnedBoxWhereItStands) {
    // A thin plank 10 long turned to lie along z: a ray along x meets its thin side.
    GameObject* plank = box("plank", Vec3(0), Vec3(10, 0.2f, 0.2f));
    plank->transform().setRotation(yawDeg(90));
    auto hit = eng.physics().raycast(Ray{Vec3(-5, 0, 3), Vec3(1, 0, 0)});
    ASSERT_TRUE(hit);
    // After the turn the plank is 0.1 thick either side of x = 0, so the ray from -5 travels 4.9.
    // At z = 3 an unturned plank would not be there at all.
    EXPECT_NEAR(hit->distance, 4.9f, 1e-3f);
    EXPECT_FALSE(eng.physics().raycast(Ray{Vec3(-5, 0, 0), Vec3(0, 0, 1)}));  // would hit it unturned
}

struct CameraTest : PhysicsTest {
    Camera* cam = nullptr;
    void SetUp() override {
        // This override replaces the base SetUp, so the log is cleared only if it is called here.
        PhysicsTest::SetUp();
        GameObject* o = scene.createObject("cam");
        o->setTag("MainCamera");
        o->transform().setPosition(Vec3(1, 2, 3));
        // Tilted on two axes, so that mixed-up axes or signs show in the checks, as they might not
        // with a camera looking straight along z.
        o->transform().setRotation(eulerDeg(20, 30, 0));
        cam = o->addComponent<Camera>();
        cam->fieldOfView = 50;
    }
};

TEST_F(CameraTest, CentreRayLooksAlongForwardAndEdgesAtHalfTheFieldOfView) {
    const float w = static_cast<float>(eng.screenWidth()), h = static_cast<float>(eng.screenHeight());
    EXPECT_NEAR(cam->aspect(), w / h, 1e-6f);
    Ray r = cam->screenPointToRay(Vec2(w / 2, h / 2));
    EXPECT_NEAR(glm::dot(r.direction, cam->transform().forward()), 1.0f, 1e-5f);
    // Rays start 0.3 ahead of the camera along its view, not at the camera itself.
    EXPECT_NEAR(glm::length(r.origin - (Vec3(1, 2, 3) + cam->transform().forward() * 0.3f)), 0, 1e-4f);

    Ray top = cam->screenPointToRay(Vec2(w / 2, h));
    EXPECT_NEAR(std::acos(glm::dot(top.direction, cam->transform().forward())) * kRad2Deg, 25.0f, 1e-2f);
    EXPECT_GT(glm::dot(top.direction, cam->transform().up()), 0);  // y grows upwards
    Ray right = cam->screenPointToRay(Vec2(w, h / 2));
    EXPECT_GT(glm::dot(right.direction, cam->transform().right()), 0);
}

// A tall phone keeps the width of the 720 x 1280 picture and sees more above and below; a
// wider screen keeps the height.
TEST_F(CameraTest, ATallScreenKeepsTheLayoutsWidthAndAWideOneItsHeight) {
    // Gives the angles in degrees from the view's centre to its right and top edges. It leaves the
    // engine at the size it was given, so later checks must set their own.
    auto halfAngles = [&](int w, int h) {
        eng.setScreenSize(w, h);
        const Vec3 fwd = cam->transform().forward();
        const Ray right = cam->screenPointToRay(Vec2(static_cast<float>(w), static_cast<float>(h) / 2));
        const Ray top = cam->screenPointToRay(Vec2(static_cast<float>(w) / 2, static_cast<float>(h)));
        return std::pair{std::acos(glm::dot(right.direction, fwd)) * kRad2Deg,
                         std::acos(glm::dot(top.direction, fwd)) * kRad2Deg};
    };
    const auto [layoutSide, layoutTop] = halfAngles(720, 1280);
    EXPECT_NEAR(layoutTop, 25.0f, 1e-2f);
    EXPECT_NEAR(cam->effectiveFieldOfView(), 50.0f, 1e-4f);
    const auto [tallSide, tallTop] = halfAngles(1080, 2400);
    EXPECT_NEAR(tallSide, layoutSide, 1e-2f) << "the same width of the world";
    // Keeping the width at an aspect of 0.45 instead of 0.5625 scales the tangent of 25 degrees by
    // 1.25, giving about 30 degrees; 25.5 is a loose lower bound.
    EXPECT_GT(tallTop, 25.5f) << "more of it above and below";
    const auto [wideSide, wideTop] = halfAngles(1920, 1080);
    EXPECT_NEAR(wideTop, 25.0f, 1e-2f);
    EXPECT_GT(wideSide, layoutSide);

    // The matrices, the rays and the screen points agree on the tall screen too.
    eng.setScreenSize(1080, 2400);
    const Vec3 world = cam->screenPointToRay(Vec2(100, 2000)).getPoint(20);
    const Vec3 s = cam->worldToScreenPoint(world);
    EXPECT_NEAR(s.x, 100, 1e-2f);
    EXPECT_NEAR(s.y, 2000, 1e-2f);
    const Vec4 clip = cam->projectionMatrix() * cam->viewMatrix() * Vec4(world, 1);
    // Dividing by w gives -1 to 1 from bottom to top, which is then mapped onto 2400 pixels.
    EXPECT_NEAR((clip.y / clip.w + 1) / 2 * 2400, 2000, 1e-1f);
}

TEST_F(CameraTest, WorldToScreenInvertsTheRayAndAgreesWithTheMatrices) {
    const Vec2 px(100, 900);
    Ray r = cam->screenPointToRay(px);
    const Vec3 world = r.getPoint(20);
    const Vec3 s = cam->worldToScreenPoint(world);
    EXPECT_NEAR(s.x, px.x, 1e-2f);
    EXPECT_NEAR(s.y, px.y, 1e-2f);
    // A positive z means the point is in front of the camera.
    EXPECT_GT(s.z, 0);

    Vec4 clip = cam->projectionMatrix() * cam->viewMatrix() * Vec4(world, 1);
    Vec3 ndc = Vec3(clip) / clip.w;
    EXPECT_NEAR((ndc.x + 1) / 2 * static_cast<float>(eng.screenWidth()), px.x, 1e-2f);
    EXPECT_NEAR((ndc.y + 1) / 2 * static_cast<float>(eng.screenHeight()), px.y, 1e-2f);
    // Depth must fall inside the -1 to 1 clip range, so a point 20 units along the ray lies
    // between the near and far planes.
    EXPECT_GT(ndc.z, -1);
    EXPECT_LT(ndc.z, 1);
}

TEST_F(CameraTest, MainCameraAndScreenRayHitsWhatIsUnderThePointer) {
    GameObject* other = scene.createObject("other cam");
    other->addComponent<Camera>();
    EXPECT_EQ(Camera::main(), cam);  // the tagged one, whatever the order
    cam->gameObject().setActive(false);
    // With the tagged camera inactive, the untagged one stands in.
    EXPECT_EQ(Camera::main(), other->getComponent<Camera>());
    cam->gameObject().setActive(true);

    const Vec3 dogAt = Vec3(1, 2, 3) + cam->transform().forward() * 12.0f;
    box("dog", dogAt, Vec3(1));
    const Vec3 px = cam->worldToScreenPoint(dogAt);
    auto hit = cam->raycastScreenPoint(Vec2(px.x, px.y));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name(), "dog");
    // The dog covers only the middle of the view, so the ray through the bottom-left corner passes
    // it by.
    EXPECT_FALSE(cam->raycastScreenPoint(Vec2(0, 0)));
}

}  // namespace
}  // namespace lh
