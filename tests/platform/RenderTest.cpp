// The render model: procedural shapes are sound meshes, mesh edits are seen by uploads,
// materials are shared until a renderer takes its own, skinned meshes follow their root bone,
// and particles live in a fixed pool, in game time, and die after their lifetime.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/Engine.h"
#include "platform/Render.h"
#include "platform/Scene.h"

namespace lh {
namespace {

// Exercises meshes, materials, skins, particles and lights through their public calls. The mesh
// tests need no engine; the renderer, skin and light tests build an Engine and read the result
// straight after each change, without a tick. The particle tests share a fixture that configures a
// system inside a scene build and then ticks the engine in steps of this constant, so expected
// counts follow from rate, duration and lifetime. The tests hold raw component pointers, which are
// good only while the scene keeps the object alive.
constexpr float kFrame = 1.0f / 60.0f;

TEST(MeshFactory, ShapesAreSoundMeshes) {
    // Sizes are full extents, while several arguments are radii. The torus has ring radius 1 and
    // tube radius 0.25, so it spans 2 * (1 + 0.25) = 2.5 across and 0.5 in height. The capsule's
    // height of 3 already includes its round ends.
    struct Case {
        const char* what;
        MeshRef mesh;
        Vec3 size;  // expected bounds
    } cases[] = {
        {"box", MeshFactory::box(Vec3(2, 3, 4)), {2, 3, 4}},
        {"cylinder", MeshFactory::cylinder(0.5f, 2, 12), {1, 2, 1}},
        {"cone", MeshFactory::cone(1, 3, 12), {2, 3, 2}},
        {"sphere", MeshFactory::sphere(2, 16, 10), {4, 4, 4}},
        {"capsule", MeshFactory::capsule(0.5f, 3, 12, 6), {1, 3, 1}},
        {"quad", MeshFactory::quad(2, 1), {2, 1, 0}},
        {"plane", MeshFactory::plane(10, 80, 2, 8), {10, 0, 80}},
        {"torus", MeshFactory::torus(1, 0.25f, 20, 8), {2.5f, 0.5f, 2.5f}},
    };
    for (const Case& c : cases) {
        const Mesh& m = *c.mesh;
        ASSERT_GT(m.vertexCount(), 0u) << c.what;
        EXPECT_EQ(m.normals().size(), m.vertexCount()) << c.what;
        EXPECT_EQ(m.uvs().size(), m.vertexCount()) << c.what;
        // Whole triangles only: the winding loop below reads t + 1 and t + 2 without a check of
        // its own.
        ASSERT_EQ(m.indices().size() % 3, 0u) << c.what;
        // An assertion that ends the test, because these indices are used below to read positions
        // and normals.
        for (std::uint32_t i : m.indices()) ASSERT_LT(i, m.vertexCount()) << c.what;
        for (const Vec3& n : m.normals()) ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f) << c.what;
        for (const Vec2& uv : m.uvs()) {
            ASSERT_GE(uv.x, -1e-6f) << c.what;
            ASSERT_LE(uv.y, 1 + 1e-6f) << c.what;
        }
        // Front faces wind counter-clockwise: each triangle's own normal points the way its
        // vertex normals do (a flipped face would be culled away).
        int flipped = 0, degenerate = 0;
        for (std::size_t t = 0; t < m.indices().size(); t += 3) {
            const auto& p = m.positions();
            std::uint32_t a = m.indices()[t], b = m.indices()[t + 1], d = m.indices()[t + 2];
            // The cross product's length is twice the triangle's area and its direction follows
            // the winding: (0,0,0), (1,0,0), (0,1,0) gives +z. A triangle with no area has no
            // direction to compare, so it is counted apart and not as flipped.
            Vec3 face = glm::cross(p[b] - p[a], p[d] - p[a]);
            if (glm::length(face) < 1e-9f) {
                ++degenerate;
                continue;
            }
            // The sum need not be divided by three, since only the sign of the dot product is
            // used. A face at right angles to its normals also counts as flipped.
            Vec3 avg = m.normals()[a] + m.normals()[b] + m.normals()[d];
            if (glm::dot(face, avg) <= 0) ++flipped;
        }
        EXPECT_EQ(flipped, 0) << c.what;
        // At least one triangle must have an area. This also fails for an empty index list, where
        // 0 < 0 is false.
        EXPECT_LT(degenerate, static_cast<int>(m.indices().size() / 3)) << c.what;
        Vec3 size = m.bounds().max - m.bounds().min;
        EXPECT_NEAR(size.x, c.size.x, 1e-3f) << c.what;
        EXPECT_NEAR(size.y, c.size.y, 1e-3f) << c.what;
        EXPECT_NEAR(size.z, c.size.z, 1e-3f) << c.what;
        Vec3 centre = m.bounds().center();
        EXPECT_NEAR(glm::length(centre), 0.0f, 1e-3f) << c.what << " is centred";
    }
    // The quad faces a camera that looks down the road (+z).
    EXPECT_EQ(MeshFactory::quad()->normals()[0], Vec3(0, 0, -1));
}

TEST(MeshFactory, TooFewSegmentsStillMakeAShape) {
    // Zero, negative and too small segment counts must still yield triangles instead of an empty
    // mesh or a division by zero.
    EXPECT_GT(MeshFactory::cylinder(1, 1, 0)->indices().size(), 0u);
    EXPECT_GT(MeshFactory::sphere(1, -3, 1)->indices().size(), 0u);
    EXPECT_GT(MeshFactory::plane(1, 1, 0, 0)->indices().size(), 0u);
}

TEST(Mesh, EditsAreSeenAndReuseStorage) {
    // A tile whose four corners are rewritten every frame.
    Mesh m("tile");
    const Vec3 square[4] = {{0, 0, 0}, {100, 0, 0}, {0, 100, 0}, {100, 100, 0}};
    m.setPositions(square);
    // Only growth of the version is tested, not its step, so an edit may raise it by more than
    // one.
    std::uint64_t v = m.version();
    const Vec3* storage = m.positions().data();
    EXPECT_EQ(m.bounds().max, Vec3(100, 100, 0));

    const Vec3 smaller[4] = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0}};
    m.setPositions(smaller);
    EXPECT_GT(m.version(), v) << "the frontend re-uploads";
    EXPECT_EQ(m.positions().data(), storage) << "same size, same storage";
    EXPECT_EQ(m.bounds().max, Vec3(10, 10, 0)) << "bounds follow the edit";

    // Both triangles wind counter-clockwise seen from +z: for 0, 1, 3 the edges (10,0,0) and
    // (10,10,0) cross to (0,0,100). The recalculated normals must therefore all be +z.
    const std::uint32_t tris[6] = {0, 1, 3, 0, 3, 2};
    m.setIndices(tris);
    m.recalculateNormals();
    for (const Vec3& n : m.normals()) EXPECT_NEAR(n.z, 1.0f, 1e-5f);

    // With no vertices left the bounds must collapse to zero, neither keeping the old box nor
    // showing the inverted limits of an empty search.
    m.clear();
    EXPECT_EQ(m.bounds().min, Vec3(0));
    EXPECT_EQ(m.bounds().max, Vec3(0));
}

TEST(Renderer, SharedMaterialUntilOneTakesItsOwn) {
    Engine eng;
    auto plane = std::make_shared<Material>("halo", Color(0.5f, 0.6f, 0.8f, 0));
    auto* left = eng.scene().createObject("left")->addComponent<MeshRenderer>();
    auto* right = eng.scene().createObject("right")->addComponent<MeshRenderer>();
    left->setSharedMaterial(plane);
    right->setSharedMaterial(plane);

    // Writing the shared material's colour shows on both (the flashing planes of a car).
    left->sharedMaterial()->color.a = 0.7f;
    EXPECT_FLOAT_EQ(right->color().a, 0.7f);

    // A fade on one renderer gives it its own copy; the other keeps the shared one.
    left->setAlpha(0.2f);
    EXPECT_FLOAT_EQ(left->color().a, 0.2f);
    EXPECT_FLOAT_EQ(right->color().a, 0.7f);
    EXPECT_NE(left->sharedMaterial(), plane);
    // Kept as a bare address to compare identity: a second setAlpha must write to the copy that
    // the first one made.
    Material* own = left->sharedMaterial().get();
    left->setAlpha(0.1f);
    EXPECT_EQ(left->sharedMaterial().get(), own) << "copied once, not on every change";

    // Swapping in a glow material and back restores what was remembered.
    auto neon = std::make_shared<Material>("neon", Color(0, 1, 1));
    // The right renderer never took its own copy, so this is still the shared plane material, and
    // holding the reference keeps it alive during the swap.
    MaterialRef remembered = right->sharedMaterial();
    right->setSharedMaterial(neon);
    EXPECT_EQ(right->color(), Color(0, 1, 1));
    right->setSharedMaterial(remembered);
    EXPECT_EQ(right->sharedMaterial(), plane);

    // A renderer with no material still answers and can be coloured.
    auto* bare = eng.scene().createObject("bare")->addComponent<MeshRenderer>();
    EXPECT_EQ(bare->color(), Color());
    bare->setColor(Color(1, 0, 0));
    EXPECT_EQ(bare->color(), Color(1, 0, 0));
}

TEST(SkinnedMeshRenderer, DrawnAtItsRootBoneWhileItExists) {
    Engine eng;
    // The hips are a child of the dog, so destroying the dog takes the bone too, while the helmet
    // that carries the skin is a separate object and survives.
    GameObject* dog = eng.scene().createObject("dog");
    GameObject* hips = eng.scene().createObject("hips", dog);
    hips->transform().setLocalPosition(Vec3(0, 1, 0));
    GameObject* helmet = eng.scene().createObject("helmet");
    auto* skin = helmet->addComponent<SkinnedMeshRenderer>();
    EXPECT_EQ(&skin->drawTransform(), &helmet->transform());
    skin->setBones({hips});
    skin->setRootBone(hips);
    EXPECT_EQ(&skin->drawTransform(), &hips->transform());
    auto body = MeshFactory::capsule();
    skin->setSharedMesh(body);
    EXPECT_EQ(skin->sharedMesh(), body);

    // Immediate destruction lets the checks follow without a frame in between. The bone list keeps
    // its entry, which now tests as empty.
    eng.scene().destroyImmediate(dog);
    EXPECT_EQ(skin->rootBone(), nullptr);
    EXPECT_EQ(&skin->drawTransform(), &helmet->transform()) << "a destroyed root bone is not followed";
    EXPECT_FALSE(skin->bones()[0]);
}

struct ParticleTest : ::testing::Test {
    Engine eng;
    ParticleSystem* ps = nullptr;

    // Leaves ps pointing at the newest system; an earlier one stays in the scene. The fields are
    // set between beginBuild and endBuild because waking is held back until the build ends, and
    // playOnAwake must be in place by then. The rate is zero so that particles come only from what
    // a test asks for.
    ParticleSystem* make(bool playOnAwake = false) {
        eng.scene().beginBuild();
        GameObject* o = eng.scene().createObject("dust");
        ps = o->addComponent<ParticleSystem>();
        ps->playOnAwake = playOnAwake;
        ps->maxParticles = 32;
        ps->emissionRate = 0;
        ps->startLifetime = 1;
        ps->startSpeed = 4;
        eng.scene().endBuild();
        return ps;
    }
    void run(float seconds) {
        // Rounded to the nearest frame, so a float product just under a whole number does not lose
        // one: 0.8 s is 48 frames.
        const int frames = static_cast<int>(std::lround(seconds * 60.0f));
        for (int i = 0; i < frames; ++i) eng.tick(kFrame);
    }
};

TEST_F(ParticleTest, BurstDiesAfterItsLifetime) {
    make();
    ps->bursts = {{0, 10}};
    ps->play();
    run(0.1f);
    EXPECT_EQ(ps->particleCount(), 10);
    // 54 frames have passed, 0.9 s, still short of the 1 s lifetime. The next run brings it to 66
    // frames, 1.1 s, past it.
    run(0.8f);
    EXPECT_EQ(ps->particleCount(), 10);
    EXPECT_TRUE(ps->isAlive());
    run(0.2f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying()) << "one cycle of a second, not looping";
    EXPECT_FALSE(ps->isAlive());
}

TEST_F(ParticleTest, RateEmitsOverOneCycleOnly) {
    make();
    ps->emissionRate = 20;
    ps->duration = 0.5f;
    // Longer than the time each part of the test runs, so no particle dies and the count equals
    // the number emitted: 20 per second * 0.5 s = 10.
    ps->startLifetime = 5;
    ps->play();
    run(2);
    EXPECT_EQ(ps->particleCount(), 10);

    ps->looping = true;
    // Drops the ten left from the first part. Looping for one second then covers two cycles, 20
    // particles, still below the limit of 32.
    ps->clear();
    ps->play();
    run(1);
    EXPECT_EQ(ps->particleCount(), 20);
    ps->stop();
    run(1);
    EXPECT_EQ(ps->particleCount(), 20) << "stopped: no more, the live ones finish";
    ps->stop(true);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleTest, PoolIsFixedAndSimulationAllocatesNothing) {
    make();
    ps->looping = true;
    ps->emissionRate = 1000;  // far more than the pool holds
    ps->gravityModifier = 1;
    ps->play();
    // One tick before the address is taken, so that storage set up on the first step is not
    // mistaken for a later allocation.
    eng.tick(kFrame);
    const void* storage = ps->particles().data();
    int most = 0;
    // 300 frames are 5 s, five lifetimes, so slots are freed and filled again many times. About
    // 16.7 particles are due per frame, which fills the 32 slots within a few frames.
    for (int i = 0; i < 300; ++i) {
        eng.tick(kFrame);
        most = std::max(most, ps->particleCount());
        ASSERT_EQ(static_cast<const void*>(ps->particles().data()), storage);
    }
    EXPECT_EQ(most, 32);
    for (const auto& p : ps->particles()) {
        EXPECT_LT(p.age, p.lifetime);
        EXPECT_TRUE(std::isfinite(p.position.y));
    }
}

TEST_F(ParticleTest, RunsInGameTimeAndFallsUnderGravity) {
    make();
    ps->bursts = {{0, 1}};
    // No speed and no radius: the particle starts at rest at the emitter, and gravity alone
    // changes its height. The long lifetime keeps index 0 valid throughout.
    ps->startSpeed = 0;
    ps->radius = 0;
    ps->gravityModifier = 1;
    ps->startLifetime = 10;
    ps->play();
    eng.tick(kFrame);
    ASSERT_EQ(ps->particleCount(), 1);
    float y0 = ps->particles()[0].position.y;
    eng.time().setTimeScale(0);
    run(1);
    EXPECT_EQ(ps->particles()[0].position.y, y0) << "a paused game freezes effects";
    eng.time().setTimeScale(1);
    run(1);
    // Half of 9.81 * 1 * 1 is about 4.9; the window from 4 to 5.5 leaves room for the error of
    // stepping frame by frame.
    EXPECT_LT(ps->particles()[0].position.y, y0 - 4) << "about 4.9 units in a second";
    EXPECT_GT(ps->particles()[0].position.y, y0 - 5.5f);
}

TEST_F(ParticleTest, EmitsFromItsObjectAlongItsForward) {
    make();
    ps->transform().setPosition(Vec3(9, 0, 30));
    ps->transform().setRotation(yawDeg(90));  // forward is +x
    ps->coneAngleDeg = 0;
    ps->radius = 0;
    // Emits at once, with neither play() nor a tick, so age and gravity have not yet moved
    // anything. With no cone angle and no radius all five start at the object's position with
    // velocity (4, 0, 0).
    ps->emit(5);
    ASSERT_EQ(ps->particleCount(), 5);
    for (const auto& p : ps->particles()) {
        EXPECT_NEAR(glm::length(p.position - Vec3(9, 0, 30)), 0.0f, 1e-4f);
        EXPECT_NEAR(p.velocity.x, 4.0f, 1e-4f);
    }
    ps->shape = ParticleSystem::Shape::Sphere;
    ps->radius = 1;
    ps->clear();
    ps->emit(30);
    for (const auto& p : ps->particles()) EXPECT_LE(glm::length(p.position - Vec3(9, 0, 30)), 1.0f + 1e-4f);
}

TEST_F(ParticleTest, PooledEffectStartsFreshOnEachActivation) {
    make(true);
    EXPECT_TRUE(ps->isPlaying());
    ps->emit(5);
    ps->gameObject().setActive(false);
    EXPECT_FALSE(ps->isAlive()) << "put back in the pool: stopped and cleared";
    // Activation plays the system again, and the zero count shows that none of the five earlier
    // particles came back.
    ps->gameObject().setActive(true);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0);

    make(false);
    EXPECT_FALSE(ps->isPlaying());
}

TEST(Light, SunIsTheFirstLiveDirectionalLight) {
    Engine eng;
    EXPECT_EQ(Light::sun(), nullptr);
    // Created before the sun, so it would be picked if sun() looked at order alone and not at the
    // type.
    auto* lamp = eng.scene().createObject("lamp")->addComponent<Light>();
    lamp->type = Light::Type::Point;
    GameObject* sunObj = eng.scene().createObject("sun");
    auto* sun = sunObj->addComponent<Light>();
    sunObj->transform().setRotation(eulerDeg(90, 0, 0));
    EXPECT_EQ(Light::sun(), sun);
    EXPECT_NEAR(sun->direction().y, -1.0f, 1e-5f) << "pitched down 90 degrees, it shines straight down";
    sunObj->setActive(false);
    EXPECT_EQ(Light::sun(), nullptr);
    // Switched on again so that the last check tests destruction and not the inactive state.
    sunObj->setActive(true);
    eng.scene().destroyImmediate(sunObj);
    EXPECT_EQ(Light::sun(), nullptr);
}

}  // namespace
}  // namespace lh
