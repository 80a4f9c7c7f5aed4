// The scene's lifecycle: the order of calls for objects spawned, disabled and destroyed while
// a frame runs, handles that empty themselves, templates and singletons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Singleton.h"
#include "platform/Template.h"

namespace lh {
namespace {

std::vector<std::string> g_calls;

struct Recorder : Component {
    std::string id;
    explicit Recorder(std::string i) : id(std::move(i)) {}
    void awake() override { g_calls.push_back(id + ".awake"); }
    void onEnable() override { g_calls.push_back(id + ".enable"); }
    void start() override { g_calls.push_back(id + ".start"); }
    void update() override { g_calls.push_back(id + ".update"); }
    void onDisable() override { g_calls.push_back(id + ".disable"); }
    void onDestroy() override { g_calls.push_back(id + ".destroy"); }
};

struct SceneTest : ::testing::Test {
    Engine eng;
    Scene& scene = eng.scene();
    void SetUp() override { g_calls.clear(); }
    void frame() { eng.tick(1.0f / 60.0f); }
};

TEST_F(SceneTest, ObjectSpawnedDuringUpdateStartsAndUpdatesNextFrame) {
    struct Spawner : Component {
        bool done = false;
        void update() override {
            if (done) return;
            done = true;
            scene().createObject("child")->addComponent<Recorder>("b");
            g_calls.push_back("spawned");
        }
    };
    scene.createObject("spawner")->addComponent<Spawner>();
    frame();
    frame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"b.awake", "b.enable", "spawned", "b.start", "b.update"}));
}

TEST_F(SceneTest, LifecycleOrderTable) {
    struct Case {
        const char* name;
        std::vector<std::string> expected;
        void (*act)(Scene&, GameObject&);
    };
    const std::vector<Case> cases = {
        {"disabled during update", {"a.awake", "a.enable", "a.start", "a.update", "a.disable"},
         [](Scene&, GameObject& o) { o.setActive(false); }},
        {"destroyed (deferred: one more update first)",
         {"a.awake", "a.enable", "a.start", "a.update", "a.update", "a.disable", "a.destroy"},
         [](Scene& s, GameObject& o) { s.destroy(&o); }},
        {"destroyed immediately",
         {"a.awake", "a.enable", "a.start", "a.update", "a.disable", "a.destroy"},
         [](Scene& s, GameObject& o) { s.destroyImmediate(&o); }},
    };
    for (const auto& c : cases) {
        g_calls.clear();
        GameObject* o = scene.createObject("o");
        o->addComponent<Recorder>("a");
        frame();
        c.act(scene, *o);
        frame();
        frame();
        EXPECT_EQ(g_calls, c.expected) << c.name;
        if (GameObject* left = scene.findAny("o")) scene.destroyImmediate(left);
    }
}

TEST_F(SceneTest, HandleEmptiesWhenTargetDestroyedAtEndOfFrame) {
    GameObject* o = scene.createObject("o");
    Weak<GameObject> w(o);
    auto* r = o->addComponent<Recorder>("a");
    Weak<Recorder> wr(r);
    scene.destroy(o);
    EXPECT_TRUE(w);  // still there until the frame ends
    frame();
    EXPECT_FALSE(w);
    EXPECT_FALSE(wr);
    // A new object in the freed slot is not mistaken for the old one.
    GameObject* n = scene.createObject("n");
    EXPECT_FALSE(w);
    EXPECT_EQ(Weak<GameObject>(n).get(), n);
}

TEST_F(SceneTest, DelayedDestructionWaitsInGameTime) {
    GameObject* o = scene.createObject("o");
    Weak<GameObject> w(o);
    scene.destroy(o, 0.5f);
    for (int i = 0; i < 29; ++i) frame();
    EXPECT_TRUE(w);
    frame();
    frame();
    EXPECT_FALSE(w);
}

TEST_F(SceneTest, InstantiatedTemplateWakesOnceComplete) {
    struct Needs : Component {
        int value = 0;
        int seenInAwake = -1;
        void awake() override { seenInAwake = value; }
    };
    ObjectTemplate t("Thing", [](Scene& s) {
        GameObject* root = s.createObject("x");
        root->addComponent<Needs>()->value = 7;  // configured after creation, before awake
        s.createObject("part", root);
        return root;
    });
    GameObject* a = scene.instantiate(t, Vec3(1, 2, 3), yawDeg(90));
    EXPECT_EQ(a->name(), "Thing");
    EXPECT_EQ(a->getComponent<Needs>()->seenInAwake, 7);
    EXPECT_NEAR(a->transform().position().x, 1.0f, 1e-6f);
    ASSERT_NE(a->findChild("part"), nullptr);
    EXPECT_NEAR(a->findChild("part")->transform().forward().x, 1.0f, 1e-5f);
    EXPECT_EQ(a->sourceTemplate(), &t);
}

TEST_F(SceneTest, ChildrenFollowParentActivation) {
    GameObject* p = scene.createObject("p");
    GameObject* c = scene.createObject("c", p);
    c->addComponent<Recorder>("c");
    p->setActive(false);
    EXPECT_FALSE(c->activeInHierarchy());
    EXPECT_TRUE(c->activeSelf());
    p->setActive(true);
    EXPECT_TRUE(c->activeInHierarchy());
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.awake", "c.enable", "c.disable", "c.enable"}));
}

TEST_F(SceneTest, SetParentKeepsOrKeepsNotWorldPlacement) {
    GameObject* p = scene.createObject("p");
    p->transform().setPosition(Vec3(10, 0, 0));
    p->transform().setRotation(yawDeg(180));
    GameObject* a = scene.createObject("a");
    a->transform().setPosition(Vec3(1, 0, 0));
    a->transform().setParent(&p->transform(), true);
    EXPECT_NEAR(a->transform().position().x, 1.0f, 1e-5f);
    EXPECT_NEAR(a->transform().localPosition().x, 9.0f, 1e-5f);
    GameObject* b = scene.createObject("b");
    b->transform().setPosition(Vec3(1, 0, 0));
    b->transform().setParent(&p->transform(), false);
    EXPECT_NEAR(b->transform().position().x, 9.0f, 1e-5f);
}

// World values are cached; every change anywhere up the chain must reach the whole subtree,
// including caches made before the change and values asked for only below it.
TEST_F(SceneTest, CachedWorldValuesFollowEveryChangeUpTheChain) {
    GameObject* root = scene.createObject("root");
    GameObject* mid = scene.createObject("mid", root);
    GameObject* leaf = scene.createObject("leaf", mid);
    leaf->transform().setLocalPosition(Vec3(1, 0, 0));
    Transform& t = leaf->transform();
    auto expectAt = [&](const Vec3& p, const char* step) {
        SCOPED_TRACE(step);
        EXPECT_NEAR(t.position().x, p.x, 1e-5f);
        EXPECT_NEAR(t.position().y, p.y, 1e-5f);
        EXPECT_NEAR(t.position().z, p.z, 1e-5f);
        const Vec3 m = t.transformPoint(Vec3(0));
        EXPECT_NEAR(m.x, p.x, 1e-5f);
        EXPECT_NEAR(m.z, p.z, 1e-5f);
    };
    expectAt(Vec3(1, 0, 0), "fresh");
    root->transform().setPosition(Vec3(0, 0, 5));
    expectAt(Vec3(1, 0, 5), "root moved");
    mid->transform().setLocalRotation(yawDeg(90));
    expectAt(Vec3(0, 0, 4), "middle turned");
    root->transform().setLocalScale(Vec3(2));
    expectAt(Vec3(0, 0, 3), "root scaled");
    EXPECT_NEAR(t.lossyScale().x, 2.0f, 1e-6f);
    // Only the root's matrix was asked for since; the leaf's caches still go with the next move.
    (void)root->transform().localToWorldMatrix();
    root->transform().translate(Vec3(0, 0, -8));
    expectAt(Vec3(0, 0, -5), "root moved after only it was asked");
    GameObject* other = scene.createObject("other");
    other->transform().setPosition(Vec3(100, 0, 0));
    mid->transform().setParent(&other->transform(), false);
    expectAt(Vec3(100, 0, -1), "middle re-parented");
    EXPECT_NEAR(t.inverseTransformPoint(Vec3(100, 0, -1)).x, 0.0f, 1e-5f);
}

// A move keeps the turning part of the caches below it and a turn or scale drops them all: in
// any order of moves, turns, scales and re-parenting, with caches left half asked for between
// them, every world value equals that of a fresh copy of the chain, and the matrices equal the
// full 4x4 products of translation, rotation and scale (the sign of a zero aside).
TEST_F(SceneTest, CachedWorldValuesMatchFreshOnesThroughRandomChanges) {
    Random rng(7);
    GameObject* root = scene.createObject("root");
    GameObject* mid = scene.createObject("mid", root);
    GameObject* leaf = scene.createObject("leaf", mid);
    GameObject* other = scene.createObject("other");
    const std::vector<GameObject*> objs{root, mid, leaf, other};
    auto vec = [&](float lo, float hi) { return Vec3(rng.range(lo, hi), rng.range(lo, hi), rng.range(lo, hi)); };
    auto turn = [&] { return glm::normalize(Quat(rng.range(-1.f, 1.f), rng.range(-1.f, 1.f), rng.range(-1.f, 1.f), rng.range(-1.f, 1.f))); };
    auto fullMatrix = [](const GameObject* o) {
        Mat4 m(1.0f);
        std::vector<const GameObject*> chain;
        for (; o; o = o->parent()) chain.insert(chain.begin(), o);
        for (const GameObject* c : chain) {
            const Transform& t = c->transform();
            m = m * glm::scale(glm::translate(Mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()),
                               t.localScale());
        }
        return m;
    };
    for (int step = 0; step < 400; ++step) {
        SCOPED_TRACE(step);
        Transform& t = objs[static_cast<std::size_t>(rng.range(0, 4))]->transform();
        switch (rng.range(0, 7)) {
            case 0: t.setLocalPosition(vec(-5, 5)); break;
            case 1: t.setPosition(vec(-5, 5)); break;
            case 2: t.translate(Vec3(0, 0, -0.7f)); break;
            case 3: t.setLocalRotation(turn()); break;
            case 4: t.setRotation(turn()); break;
            case 5: t.setLocalScale(rng.range(0, 2) ? Vec3(rng.range(0.5f, 2.f)) : vec(0.5f, 2)); break;
            case 6: leaf->transform().setParent(&(leaf->parent() == mid ? other : mid)->transform(), rng.range(0, 2) == 1); break;
        }
        // Leave some caches filled and others not, so the next change meets both.
        for (GameObject* o : objs) {
            switch (rng.range(0, 5)) {
                case 0: (void)o->transform().localToWorldMatrix(); break;
                case 1: (void)o->transform().position(); break;
                case 2: (void)o->transform().rotation(); break;
                case 3: (void)o->transform().worldOrigin(); break;
                default: break;
            }
        }
        // A fresh copy of the leaf's chain, nothing cached, asked the same questions.
        GameObject* copy = nullptr;
        for (const GameObject* o : {leaf->parent()->parent(), leaf->parent(), leaf}) {
            if (!o) continue;
            copy = scene.createObject("copy", copy);
            copy->transform().setLocalPosition(o->transform().localPosition());
            copy->transform().setLocalRotation(o->transform().localRotation());
            copy->transform().setLocalScale(o->transform().localScale());
        }
        const Transform& a = leaf->transform();
        const Transform& b = copy->transform();
        const Vec3 probe(0.3f, -1.2f, 2.5f);
        EXPECT_TRUE(a.position() == b.position());
        EXPECT_TRUE(a.rotation() == b.rotation());
        EXPECT_TRUE(a.lossyScale() == b.lossyScale());
        EXPECT_TRUE(a.transformPoint(probe) == b.transformPoint(probe));
        EXPECT_TRUE(a.inverseTransformPoint(probe) == b.inverseTransformPoint(probe));
        EXPECT_TRUE(a.localToWorldMatrix() == b.localToWorldMatrix());
        for (const GameObject* o : objs) {
            const Mat4 full = fullMatrix(o);
            EXPECT_TRUE(o->transform().localToWorldMatrix() == full) << o->name();
            EXPECT_TRUE(o->transform().transformPoint(probe) == Vec3(full * Vec4(probe, 1.0f))) << o->name();
            EXPECT_TRUE(o->transform().worldOrigin() == Vec3(full[3])) << o->name();
        }
        GameObject* top = copy;
        while (top->parent()) top = top->parent();
        scene.destroy(top);
        frame();
    }
}

// The frame lists skip components whose update is the default and switched-off ones, yet a
// component switched on again by an earlier one in the same frame still gets its update then,
// as a plain walk over every component would give it; more than 64 components cross a word.
TEST_F(SceneTest, FrameCallsReachEveryLiveComponentInCreationOrder) {
    struct Counter : Component {
        int updates = 0, lateUpdates = 0;
        void update() override { ++updates; }
        void lateUpdate() override { ++lateUpdates; }
    };
    struct Waker : Component {
        GameObject* target = nullptr;
        void update() override {
            if (target) target->setActive(true);
        }
    };
    std::vector<Counter*> counters;
    auto* waker = scene.createObject("waker")->addComponent<Waker>();
    for (int i = 0; i < 150; ++i) {
        GameObject* o = scene.createObject("c" + std::to_string(i));
        o->addComponent<Component>();  // update and late update both the default
        counters.push_back(o->addComponent<Counter>());
    }
    frame();
    for (Counter* c : counters) ASSERT_EQ(c->updates, 1);
    GameObject* sleeper = &counters[130]->gameObject();
    sleeper->setActive(false);
    frame();
    EXPECT_EQ(counters[130]->updates, 1);
    EXPECT_EQ(counters[129]->updates, 2);
    waker->target = sleeper;
    frame();  // the waker, earlier in creation order, wakes the sleeper before its turn
    EXPECT_EQ(counters[130]->updates, 2);
    EXPECT_EQ(counters[130]->lateUpdates, 2);
    EXPECT_EQ(counters[0]->lateUpdates, 3);
    for (int i = 0; i < 100; ++i) scene.destroy(&counters[static_cast<std::size_t>(i)]->gameObject());
    frame();
    frame();
    EXPECT_EQ(counters[149]->updates, 5);
    EXPECT_EQ(counters[149]->lateUpdates, 5);
}

// Prewarmed copies are taken apart unseen: no lifecycle call, no object left, the counts of
// the live scene as they were; during a build they wait until it has woken, so the pools and
// copies made while waking do not run them early.
TEST_F(SceneTest, PrewarmLeavesNoTraceAndWaitsForTheBuildToWake) {
    ObjectTemplate t("Copy", [](Scene& s) {
        GameObject* o = s.createObject("Copy");
        o->addComponent<Recorder>("copy");
        s.createObject("Child", o)->addComponent<Recorder>("child");
        return o;
    });
    struct WakeSpawner : Component {
        const ObjectTemplate* t = nullptr;
        std::size_t madeAtWake = 0;
        void awake() override {
            madeAtWake = scene().objectsMade();
            scene().instantiate(*t);  // its build ends inside the outer one's wake
        }
    };
    scene.beginBuild();
    auto* spawner = scene.createObject("spawner")->addComponent<WakeSpawner>();
    spawner->t = &t;
    scene.prewarm(t, 5);
    EXPECT_EQ(scene.objectsMade(), 1u);  // nothing yet
    scene.endBuild();
    EXPECT_EQ(spawner->madeAtWake, 1u);
    EXPECT_EQ(scene.objectCount(), 3u);  // the spawner and the one real copy
    EXPECT_EQ(scene.objectsMade(), 3u + 10u);
    EXPECT_EQ(scene.objectsFreed(), 10u);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"copy.awake", "copy.enable", "child.awake", "child.enable"}));
    g_calls.clear();
    scene.prewarm(t, 3);  // outside a build: at once
    EXPECT_EQ(scene.objectCount(), 3u);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(scene.find("Copy"), scene.objects()[1]);
    frame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"copy.start", "child.start", "copy.update", "child.update"}));
}

struct Manager : Singleton<Manager> {};

TEST_F(SceneTest, SingletonInstanceIsSetOnFirstActivation) {
    EXPECT_EQ(Manager::instance(), nullptr);
    GameObject* o = scene.createObject("m", nullptr, false);
    auto* m = o->addComponent<Manager>();
    EXPECT_EQ(Manager::instance(), nullptr);
    o->setActive(true);
    EXPECT_EQ(Manager::instance(), m);
    scene.destroyImmediate(o);
    EXPECT_EQ(Manager::instance(), nullptr);
}

}  // namespace
}  // namespace lh
