// Animation controllers: trigger and clip-end transitions, the state hash the dog compares,
// clip events once per pass, the speed parameter, playback mode, and tracks that move the
// contact volumes with them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/Scene.h"

namespace lh {
namespace {

std::vector<std::string> g_events;

struct EventLog : Component {
    void onAnimationEvent(std::string_view name) override { g_events.emplace_back(name); }
};

int countOf(const std::string& name) {
    int n = 0;
    for (auto& e : g_events) n += e == name;
    return n;
}

// A dog-like controller: a looping run with a footstep mid-clip, a jump that lifts "body" and
// returns to the run at its end, and a pose reachable only from "present".
std::shared_ptr<AnimatorController> dogController() {
    auto run = std::make_shared<AnimationClip>("run", 1.0f, true);
    run->addEvent(0.5f, "footstep");
    auto jump = std::make_shared<AnimationClip>("jump", 0.5f, false);
    jump->positionTrack("body", {{0.0f, Vec3(0)}, {0.25f, Vec3(0, 4, 0)}, {0.5f, Vec3(0)}});
    jump->addEvent(0.0f, "jump").addEvent(0.5f, "landed");
    auto present = std::make_shared<AnimationClip>("present", 1.0f, true);

    auto c = std::make_shared<AnimatorController>("dog");
    c->addTrigger("jump");
    c->addTrigger("pet");
    c->addTrigger("present");
    c->addFloat("speedAnimation", 1);
    const int sRun = c->addState("dog_rig|run", run);
    const int sJump = c->addState("dog_rig|jump", jump);
    const int sPresent = c->addState("dog_rig_present", present);
    const int sPet = c->addState("pet", present);
    c->setSpeedParameter(sRun, "speedAnimation");
    c->addTransition(AnimatorTransition::kAnyState, sJump).when(c->condition("jump"));
    c->addTransition(sJump, sRun).exitAt(1.0f);
    c->addTransition(sRun, sPresent).when(c->condition("present"));
    c->addTransition(sPresent, sPet).when(c->condition("pet"));
    return c;
}

struct AnimatorTest : ::testing::Test {
    Engine eng;
    Scene& scene = eng.scene();
    GameObject* dog = nullptr;
    GameObject* body = nullptr;
    Animator* anim = nullptr;
    void SetUp() override {
        g_events.clear();
        dog = scene.createObject("dog");
        body = scene.createObject("body", dog);
        dog->addComponent<EventLog>();
        anim = dog->addComponent<Animator>(dogController());
    }
    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) eng.tick(dt);
    }
};

TEST_F(AnimatorTest, TriggerJumpsThenTheClipEndReturnsToTheRun) {
    EXPECT_EQ(anim->currentStateFullPathHash(), Animator::stringToHash("Base Layer.dog_rig|run"));
    frames(1);
    anim->setTrigger("jump");
    frames(1);
    EXPECT_TRUE(anim->isInState("dog_rig|jump"));
    EXPECT_EQ(anim->currentStateFullPathHash(), Animator::stringToHash("Base Layer.dog_rig|jump"));
    EXPECT_FALSE(anim->getBool("jump"));  // consumed by the transition

    frames(15);  // a quarter second in: the top of the jump
    EXPECT_NEAR(body->transform().localPosition().y, 4.0f, 0.3f);
    frames(16);
    EXPECT_TRUE(anim->isInState("Base Layer.dog_rig|run"));
    EXPECT_NEAR(body->transform().localPosition().y, 0.0f, 1e-4f);
    EXPECT_EQ(countOf("jump"), 1);
    EXPECT_EQ(countOf("landed"), 1);
}

TEST_F(AnimatorTest, TriggerNoTransitionCanUseStaysSetUntilReset) {
    anim->setTrigger("pet");  // only the present pose answers it
    frames(5);
    EXPECT_TRUE(anim->isInState("dog_rig|run"));
    EXPECT_TRUE(anim->getBool("pet"));
    anim->setTrigger("present");
    frames(1);
    EXPECT_TRUE(anim->isInState("dog_rig_present"));
    frames(1);
    EXPECT_TRUE(anim->isInState("pet"));  // the trigger set long ago is still there

    anim->play("dog_rig|run");
    anim->setTrigger("present");
    anim->setTrigger("pet");
    anim->resetTrigger("pet");
    frames(3);
    EXPECT_TRUE(anim->isInState("dog_rig_present"));
}

TEST_F(AnimatorTest, EventsFireOncePerPassAtAnyFrameRateAndSpeed) {
    struct Case {
        int fps;
        float speedAnimation;
        float timeScale;
        int expectedFootsteps;
    };
    const Case cases[] = {{60, 1, 1, 3}, {20, 1, 1, 3},    {7, 1, 1, 3},
                          {60, 2, 1, 6}, {60, 1, 0.5f, 2}, {60, 1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.fps << " fps, speed " << c.speedAnimation << ", scale " << c.timeScale);
        anim->play("dog_rig|run");
        anim->setFloat("speedAnimation", c.speedAnimation);
        eng.time().setTimeScale(c.timeScale);
        g_events.clear();
        // 3.2 s of real time; the run's footstep is at 0.5 s of each 1 s pass.
        frames(static_cast<int>(3.2f * static_cast<float>(c.fps) + 0.5f), 1.0f / static_cast<float>(c.fps));
        EXPECT_EQ(countOf("footstep"), c.expectedFootsteps);
    }
}

TEST_F(AnimatorTest, PlaybackModeFreezesTheController) {
    // A pooled copy: it neither advances, nor moves its transforms, nor takes transitions.
    anim->setPlaybackMode(true);
    body->transform().setLocalPosition(Vec3(7, 7, 7));
    anim->setTrigger("jump");
    frames(60);
    EXPECT_TRUE(anim->isInState("dog_rig|run"));
    EXPECT_EQ(anim->currentStateTime(), 0.0f);
    EXPECT_TRUE(anim->getBool("jump"));
    EXPECT_EQ(body->transform().localPosition(), Vec3(7, 7, 7));
    EXPECT_TRUE(g_events.empty());

    anim->setPlaybackMode(false);
    frames(1);
    EXPECT_TRUE(anim->isInState("dog_rig|jump"));
}

TEST_F(AnimatorTest, ConditionTable) {
    using M = AnimatorCondition::Mode;
    struct Case {
        const char* param;
        M mode;
        float threshold;
        void (*set)(Animator&);
        bool transitions;
    };
    const Case cases[] = {
        {"flag", M::If, 0, [](Animator& a) { a.setBool("flag", true); }, true},
        {"flag", M::If, 0, [](Animator&) {}, false},
        {"flag", M::IfNot, 0, [](Animator&) {}, true},
        {"lane", M::Equals, 2, [](Animator& a) { a.setInteger("lane", 2); }, true},
        {"lane", M::Equals, 2, [](Animator& a) { a.setInteger("lane", 1); }, false},
        {"lane", M::NotEqual, 2, [](Animator& a) { a.setInteger("lane", 1); }, true},
        {"lane", M::Greater, 1, [](Animator& a) { a.setInteger("lane", 1); }, false},
        {"lane", M::Less, 1, [](Animator& a) { a.setInteger("lane", 0); }, true},
        {"speed", M::Greater, 0.5f, [](Animator& a) { a.setFloat("speed", 0.6f); }, true},
        {"speed", M::Less, 0.5f, [](Animator& a) { a.setFloat("speed", 0.6f); }, false},
        {"missing", M::If, 0, [](Animator&) {}, false},
    };
    // The value is set before the first frame, or after frames in which nothing could fire
    // (which must not keep the animator from looking again).
    for (const bool late : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.param << " mode " << static_cast<int>(c.mode)
                                            << (late ? ", set late" : ""));
            auto ctrl = std::make_shared<AnimatorController>();
            ctrl->addBool("flag");
            ctrl->addInt("lane", 1);
            ctrl->addFloat("speed");
            const int idle = ctrl->addState("idle", nullptr);
            const int moved = ctrl->addState("moved", nullptr);
            ctrl->addTransition(idle, moved).when(ctrl->condition(c.param, c.mode, c.threshold));
            Animator* a = scene.createObject("a")->addComponent<Animator>(ctrl);
            if (late) {
                frames(3);
                if (a->isInState("moved")) continue;  // held by the defaults: nothing to set late
            }
            c.set(*a);
            frames(1);
            EXPECT_EQ(a->isInState("moved"), c.transitions);
        }
}

// Transitions added in any order: the any-state ones are tried first, then the current
// state's own in the order they were added, and a state's transitions never fire from another.
TEST_F(AnimatorTest, AnyStateTransitionsComeFirstThenTheStatesOwnInOrder) {
    auto ctrl = std::make_shared<AnimatorController>();
    ctrl->addTrigger("go");
    ctrl->addBool("away");
    const int start = ctrl->addState("start", nullptr);
    const int first = ctrl->addState("first", nullptr);
    const int second = ctrl->addState("second", nullptr);
    const int caught = ctrl->addState("caught", nullptr);
    const int gone = ctrl->addState("gone", nullptr);
    ctrl->addTransition(second, gone).when(ctrl->condition("go"));  // from a later state, first
    ctrl->addTransition(start, first).when(ctrl->condition("go"));
    ctrl->addTransition(AnimatorTransition::kAnyState, caught).when(ctrl->condition("away"));
    ctrl->addTransition(start, second).when(ctrl->condition("go"));
    ctrl->addTransition(first, second).when(ctrl->condition("go"));
    Animator* a = scene.createObject("a")->addComponent<Animator>(ctrl);

    a->setTrigger("go");
    frames(1);
    EXPECT_TRUE(a->isInState("first")) << "the first of start's own, not second's added before it";
    a->setTrigger("go");
    frames(1);
    EXPECT_TRUE(a->isInState("second"));
    a->setBool("away", true);
    a->setTrigger("go");
    frames(1);
    EXPECT_TRUE(a->isInState("caught")) << "the any-state transition, added after second's own";
    frames(1);
    EXPECT_TRUE(a->isInState("caught")) << "no transition from caught, and none back to itself";
}

TEST_F(AnimatorTest, StableHashAndReactivationStartsOver) {
    EXPECT_EQ(Animator::stringToHash("a"), static_cast<int>(0xE40C292Cu));  // FNV-1a
    EXPECT_NE(Animator::stringToHash("Base Layer.dog_rig|run"),
              Animator::stringToHash("Base Layer.dog_rig|jump"));
    anim->setTrigger("jump");
    frames(2);
    dog->setActive(false);
    dog->setActive(true);
    EXPECT_TRUE(anim->isInState("dog_rig|run"));
    EXPECT_FLOAT_EQ(anim->getFloat("speedAnimation"), 1.0f);
}

TEST_F(AnimatorTest, EventAtTheClipEndMayDestroyTheObject) {
    // The shield's hide clip ends with "destroy".
    struct Shield : Component {
        void onAnimationEvent(std::string_view name) override {
            if (name == "destroy") scene().destroyImmediate(&gameObject());
        }
    };
    auto hide = std::make_shared<AnimationClip>("hide", 0.3f, false);
    hide->scaleTrack("", {{0, Vec3(1)}, {0.3f, Vec3(0)}});
    hide->addEvent(0.3f, "destroy");
    auto ctrl = std::make_shared<AnimatorController>("shield");
    ctrl->addTrigger("hide");
    const int idle = ctrl->addState("idle", nullptr);
    const int sHide = ctrl->addState("hide", hide);
    ctrl->addTransition(idle, sHide).when(ctrl->condition("hide"));
    GameObject* shield = scene.createObject("shield");
    shield->addComponent<Shield>();
    Animator* a = shield->addComponent<Animator>(ctrl);
    Weak<GameObject> handle(shield);
    a->setTrigger("hide");
    frames(10);
    EXPECT_TRUE(handle);
    EXPECT_LT(shield->transform().localScale().x, 1.0f);
    frames(15);
    EXPECT_FALSE(handle);
    EXPECT_EQ(eng.animators().count(), 1u);  // only the dog's is left
}

TEST_F(AnimatorTest, TracksMoveDescendantsByPathAndHoldTheirLastKey) {
    GameObject* head = scene.createObject("head", body);
    auto clip = std::make_shared<AnimationClip>("turn", 1.0f, false);
    clip->eulerTrack("body", {{0, Vec3(0)}, {1, Vec3(0, 180, 0)}});
    clip->rotationTrack("body/head", {{0, identityQuat()}, {1, eulerDeg(90, 0, 0)}});
    clip->scaleTrack("body/head", {{1, Vec3(3)}, {0, Vec3(1)}});  // keys in any order
    clip->positionTrack("body/missing", {{0, Vec3(5)}});          // no such object: ignored
    auto ctrl = std::make_shared<AnimatorController>();
    ctrl->addState("turn", clip);
    GameObject* rig = scene.createObject("rig");
    body->transform().setParent(&rig->transform(), false);
    rig->addComponent<Animator>(ctrl)->speed = 2;  // the clip's second takes half a second

    frames(15);  // 0.25 s: half way
    EXPECT_NEAR(angleBetweenDeg(body->transform().localRotation(), yawDeg(90)), 0, 0.5f);
    EXPECT_NEAR(angleBetweenDeg(head->transform().localRotation(), eulerDeg(45, 0, 0)), 0, 0.5f);
    EXPECT_NEAR(head->transform().localScale().x, 2.0f, 0.05f);
    frames(60);  // long past the end of a clip that does not loop
    EXPECT_NEAR(angleBetweenDeg(body->transform().localRotation(), yawDeg(180)), 0, 0.01f);
    EXPECT_NEAR(head->transform().localScale().y, 3.0f, 1e-4f);
}

TEST_F(AnimatorTest, JumpLiftsThePlayerVolumeOverALowWall) {
    struct Hits : Component {
        int n = 0;
        void onContactEnter(Collider&) override { ++n; }
    };
    struct Mover : Component {
        void update() override { transform().translate(Vec3(0, 0, -50) * engine().time().deltaTime()); }
    };
    auto volume = body->addComponent<BoxCollider>();
    volume->size = Vec3(1);
    body->setTag("Player");
    auto* hits = dog->addComponent<Hits>();
    body->addComponent<Hits>();

    auto wallAt = [&](float z) {
        GameObject* w = scene.createObject("low wall");
        w->transform().setPosition(Vec3(0, 0, z));
        w->addComponent<BoxCollider>()->size = Vec3(6, 1, 1);
        w->addComponent<Mover>();
        return w->addComponent<Hits>();
    };
    // At 50 units/s the wall arrives 0.25 s later: at the top of the jump.
    Hits* cleared = wallAt(12.5f);
    anim->setTrigger("jump");
    frames(40);
    EXPECT_EQ(cleared->n, 0);

    Hits* hit = wallAt(12.5f);
    frames(40);
    EXPECT_EQ(hit->n, 1);
    EXPECT_EQ(body->getComponent<Hits>()->n, 1);
    EXPECT_EQ(hits->n, 0);  // the volume is on the body, not on the dog
}

TEST_F(AnimatorTest, AnAnimatorInRealTimePlaysOnWhileTheGameStands) {
    Animator* hint = scene.createObject("hint")->addComponent<Animator>(dogController());
    hint->unscaledTime = true;
    eng.time().setTimeScale(0);
    frames(1);
    anim->setTrigger("jump");
    hint->setTrigger("jump");
    frames(40);  // two thirds of a second of real time, none of game time
    EXPECT_TRUE(anim->isInState("dog_rig|jump"));
    EXPECT_FLOAT_EQ(anim->currentStateTime(), 0) << "game time stands still";
    EXPECT_TRUE(hint->isInState("dog_rig|run")) << "its half-second jump is over";
}

}  // namespace
}  // namespace lh
