// Tweens: easing curves, timing on both clocks, loops, sequences, paths, and what ends a tween
// (kill, a destroyed target, a disabled owner) without its callback.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Graphic.h"
#include "platform/Scene.h"
#include "platform/Tween.h"

namespace lh {
namespace {

// Drives the tween system from outside and judges it by the values it writes, the callbacks it
// runs and the state of the handles it returns. Apart from the easing curves, which are called
// directly, each test starts tweens on an engine of its own, ticks it in sixtieths of a second and
// looks at the target in between. Many checks stop one frame short of the expected end and then
// run one more, so a tween that finishes a single tick early or late fails. Completion callbacks
// write to locals of the test, which show how often and in what order they ran.
constexpr float kFrame = 1.0f / 60.0f;

// The smallest thing that fades: a colour in a field.
struct Swatch : Graphic {
    Color c{1, 1, 1, 1};
    Color color() const override { return c; }
    void setColor(const Color& col) override { c = col; }
};

// Serves in two roles: the target whose value a float tween reads and writes, and the owner whose
// disabling ends a tween on some other object.
struct Host : Component {
    float value = 0;
};

// The members are initialised in the order they stand, so the engine has to come first: the object
// and the tween system are both taken from it.
struct TweenTest : ::testing::Test {
    Engine eng;
    GameObject* dog = eng.scene().createObject("dog");
    TweenSystem& tw = eng.tweens();

    void run(float seconds) {
        // Rounds instead of truncating, because callers subtract kFrame: (0.5 - 1/60) · 60 may
        // come out just under 29, and truncation would then lose a tick and shift the tests that
        // stop one frame before the end.
        const int frames = static_cast<int>(std::lround(seconds * 60.0f));
        for (int i = 0; i < frames; ++i) eng.tick(kFrame);
    }
    Vec3 pos() const { return dog->transform().position(); }
};

TEST(EaseTest, CurvesAtStartMiddleAndEnd) {
    struct Case {
        Ease ease;
        float mid;
    };
    // The middle values follow from the formulas: InQuad gives 0.5² = 0.25 and OutQuad mirrors it
    // to 0.75, InExpo gives 2^-5 = 0.03125, OutQuint gives 1 - 0.5^5 = 0.96875. An InOut curve is
    // symmetric about its centre, so it crosses 0.5 there whatever its shape.
    const Case cases[] = {
        {Ease::Linear, 0.5f},        {Ease::InQuad, 0.25f},       {Ease::OutQuad, 0.75f},
        {Ease::InOutQuad, 0.5f},     {Ease::InCubic, 0.125f},     {Ease::OutCubic, 0.875f},
        {Ease::InSine, 1 - std::cos(3.14159265f / 4)},            {Ease::OutSine, std::sin(3.14159265f / 4)},
        {Ease::InExpo, 0.03125f},    {Ease::OutExpo, 0.96875f},   {Ease::InOutExpo, 0.5f},
        {Ease::InQuart, 0.0625f},    {Ease::OutQuint, 0.96875f},  {Ease::InCirc, 1 - std::sqrt(0.75f)},
        // 1 + 2.70158·(−0.5)³ + 1.70158·(−0.5)²: the overshoot of the back curve
        {Ease::OutBack, 1.0876975f}, {Ease::InBack, -0.0876975f}, {Ease::InOutBack, 0.5f},
        {Ease::InOutElastic, 0.5f},  {Ease::OutBounce, 0.765625f}, {Ease::InBounce, 0.234375f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        // The ends are compared exactly. The plain formula 2^(10t - 10) behind the InExpo value
        // would still leave about 0.00098 at t = 0, so a curve of that kind needs its ends handled
        // apart.
        EXPECT_EQ(applyEase(c.ease, 0.0f), 0.0f);
        EXPECT_EQ(applyEase(c.ease, 1.0f), 1.0f);
        EXPECT_NEAR(applyEase(c.ease, 0.5f), c.mid, 1e-5f);
    }
    // Outside the unit range the curves hold their ends.
    EXPECT_EQ(applyEase(Ease::OutBack, -0.5f), 0.0f);
    EXPECT_EQ(applyEase(Ease::InOutElastic, 1.5f), 1.0f);
}

TEST_F(TweenTest, MoveUsesOutQuadAndLandsExactlyThenCallsBack) {
    const Vec3 to(9.1f, 0.3f, -7.7f);
    int done = 0;
    Tween t = tw.move(dog, to, 1.0f).onComplete([&] { ++done; });
    run(0.5f);
    EXPECT_NEAR(pos().x, 9.1f * 0.75f, 1e-3f);  // OutQuad at half time is three quarters there
    // 30 ticks have run and 29 more follow, which leaves the tween one tick short of its second.
    // Sixty additions of a rounded 1/60 need not sum to exactly 1, yet it has to finish on tick
    // sixty and not on the one after.
    run(0.5f - kFrame);
    EXPECT_TRUE(t.isActive());
    EXPECT_EQ(done, 0);
    run(kFrame);
    EXPECT_FALSE(t.isActive());
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(sameVec(pos(), to));
    // More ticks after the end make sure that completion is reported once and not again on later
    // frames.
    run(0.5f);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, EachKindReachesItsEndValue) {
    GameObject* parent = eng.scene().createObject("rig");
    parent->transform().setPosition(Vec3(10, 0, 0));
    // As a child of the rig at x = 10, the camera has different local and world positions, so a
    // local move that wrote the world position would show up in the check on x below.
    GameObject* cam = eng.scene().createObject("cam", parent);
    auto* sw = dog->addComponent<Swatch>();
    auto* host = dog->addComponent<Host>();
    tw.moveLocal(cam, Vec3(0, 2, 0), 0.5f);
    tw.rotate(dog, Vec3(0, 90, 0), 0.5f);
    tw.rotateLocal(cam, yawDeg(-45), 0.5f);
    tw.scale(dog, 1.3f, 0.5f);
    tw.color(sw, Color(0.2f, 0.4f, 0.6f, 0.8f), 0.5f);
    tw.floatTo(
        host, [host] { return host->value; }, [host](float v) { host->value = v; }, 3.5f, 0.5f);
    // 36 ticks, six more than the half second these tweens last, so all of them have ended and the
    // active count must be back to zero.
    run(0.6f);
    EXPECT_TRUE(sameVec(cam->transform().localPosition(), Vec3(0, 2, 0)));
    EXPECT_NEAR(cam->transform().position().x, 10.0f, 1e-5f);
    EXPECT_LT(angleBetweenDeg(dog->transform().rotation(), yawDeg(90)), 0.01f);
    EXPECT_TRUE(sameQuat(cam->transform().localRotation(), yawDeg(-45)));
    EXPECT_TRUE(sameVec(dog->transform().localScale(), Vec3(1.3f)));
    EXPECT_EQ(sw->c, Color(0.2f, 0.4f, 0.6f, 0.8f));
    EXPECT_EQ(host->value, 3.5f);
    EXPECT_EQ(tw.activeCount(), 0);

    // A fade keeps the colour and changes only the alpha.
    tw.fade(sw, 0.0f, 0.5f);
    run(0.25f);
    // Compared exactly, since a fade that wrote back an interpolated colour could disturb red by a
    // rounding error.
    EXPECT_EQ(sw->c.r, 0.2f);
    EXPECT_GT(sw->c.a, 0.0f);
    run(0.25f);
    EXPECT_EQ(sw->c.a, 0.0f);
}

// The loop count is the total number of plays, not of repeats after the first. Under Yoyo every
// second play runs backwards, so 6 plays end at 0 and 5 end at 1, while Restart ends each play at
// the far value.
TEST_F(TweenTest, LoopsCountPlaysAndBackAndForthEndsWhereItBegan) {
    struct Case {
        int loops;
        LoopType type;
        float end;
    };
    const Case cases[] = {
        {6, LoopType::Yoyo, 0.0f}, {5, LoopType::Yoyo, 1.0f}, {3, LoopType::Restart, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loops);
        // A new component for each case starts again from 0; the one from the case before still
        // holds the value its loops ended on.
        auto* host = dog->addComponent<Host>();
        int done = 0;
        // The falling car's halo: 0 → 1 in 0.3 s, elastic, back and forth.
        tw.floatTo(
              host, [host] { return host->value; }, [host](float v) { host->value = v; }, 1.0f, 0.3f)
            .setEase(Ease::InOutElastic)
            .setLoops(c.loops, c.type)
            .onComplete([&] { ++done; });
        // One play is 18 ticks, so six plays take 108. This stops at 107, where the callback must
        // not have run, neither now nor at the end of an earlier play.
        run(0.3f * c.loops - kFrame);
        EXPECT_EQ(done, 0);
        run(kFrame);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(host->value, c.end);
    }
}

TEST_F(TweenTest, EndlessYoyoGoesBackAndForthUntilKilled) {
    Tween pulse = tw.scale(dog, 1.3f, 0.5f).setLoops(-1, LoopType::Yoyo).setEase(Ease::Linear);
    // With -1 loops there is no end to count towards, so the duration is reported as infinity
    // rather than as the length of one play.
    EXPECT_TRUE(std::isinf(pulse.duration()));
    run(0.5f);
    EXPECT_NEAR(dog->transform().localScale().x, 1.3f, 1e-3f);
    // Fifteen ticks into the second play, which runs back from 1.3 to 1: half way on a linear
    // curve is 1.3 - 0.15 = 1.15.
    run(0.25f);
    EXPECT_NEAR(dog->transform().localScale().x, 1.15f, 1e-3f);
    run(10.25f);
    EXPECT_TRUE(pulse.isActive());
    pulse.kill();
    EXPECT_FALSE(pulse.isActive());
    // Taken after the kill, so the check below shows that later ticks no longer write to the
    // scale.
    const Vec3 held = dog->transform().localScale();
    run(0.5f);
    EXPECT_TRUE(sameVec(dog->transform().localScale(), held));
}

TEST_F(TweenTest, SequenceLengthCountsAJoinedGroupByItsLongestMember) {
    GameObject* panel = eng.scene().createObject("panel");
    auto* title = panel->addComponent<Swatch>();
    std::vector<int> order;
    Sequence s = tw.sequence();
    s.append(tw.scale(panel, 1.0f, 0.25f).onComplete([&] { order.push_back(1); }))
        .join(tw.fade(title, 0.0f, 0.5f).onComplete([&] { order.push_back(2); }))
        .appendInterval(0.1f)
        // Starts from where the first scale left the panel, not from where it was at build time.
        .append(tw.scale(panel, 0.5f, 0.2f).onComplete([&] { order.push_back(3); }))
        .onComplete([&] { order.push_back(4); });
    // The fade is joined to the first scale, so the group lasts max(0.25, 0.5) = 0.5 s. With the
    // 0.1 s gap and the 0.2 s scale that makes 0.8 s; adding up every item would give 1.05.
    EXPECT_NEAR(s.duration(), 0.8f, 1e-6f);
    // Set after the sequence is built and before its first tick, so the first scale has a real
    // distance to cover, from 0 up to 1.
    panel->transform().setLocalScale(Vec3(0));
    run(0.3f);
    EXPECT_EQ(order, (std::vector<int>{1}));
    EXPECT_TRUE(sameVec(panel->transform().localScale(), Vec3(1)));
    EXPECT_GT(title->c.a, 0.0f);  // the joined fade is still running
    // Brings the total to 47 of 48 ticks. The fade ended at tick 30, and the last scale, which
    // began after the gap at 0.6 s, is one tick from its end.
    run(0.5f - kFrame);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_TRUE(s.isActive());
    run(kFrame);
    // The last item and the sequence end on the same tick, and the item's callback has to come
    // before the sequence's own.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(sameVec(panel->transform().localScale(), Vec3(0.5f)));
    EXPECT_FALSE(s.isActive());
}

TEST_F(TweenTest, KillingASequenceEndsItsItemsAndCompletingLandsThemAll) {
    int calls = 0;
    Tween first = tw.move(dog, Vec3(1, 0, 0), 0.5f).onComplete([&] { ++calls; });
    Sequence s = tw.sequence().append(first).onComplete([&] { ++calls; });
    run(0.1f);
    s.kill();
    // The handle of an item stays usable after it is appended, and it reports the item as ended
    // once the sequence is killed.
    EXPECT_FALSE(first.isActive());
    run(1.0f);
    EXPECT_EQ(calls, 0);
    EXPECT_LT(pos().x, 1.0f);

    Tween a = tw.move(dog, Vec3(2, 0, 0), 0.5f);
    Tween b = tw.scale(dog, 2.0f, 0.5f);
    Sequence s2 = tw.sequence().append(a).append(b).onComplete([&] { ++calls; });
    run(0.1f);
    // At 0.1 s the move is still under way and the scale has not begun. Killing with completion
    // still has to bring both to their end values, and the sequence's callback runs once.
    s2.kill(true);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(sameVec(pos(), Vec3(2, 0, 0)));
    EXPECT_TRUE(sameVec(dog->transform().localScale(), Vec3(2)));
}

TEST_F(TweenTest, DestroyedTargetEndsSilently) {
    int calls = 0;
    GameObject* coin = eng.scene().createObject("coin");
    auto* label = coin->addComponent<Swatch>();
    Tween move = tw.move(coin, Vec3(0, 5, 0), 1.0f).onComplete([&] { ++calls; });
    // This one targets a component instead of the object itself, and has to end when the object
    // that carries the component goes.
    Tween fade = tw.fade(label, 0.0f, 1.0f).onComplete([&] { ++calls; });
    // A window's closing sequence must not run its completion once the window is gone.
    GameObject* window = eng.scene().createObject("window");
    Sequence close = tw.sequence().append(tw.scale(window, 1.5f, 1.0f)).onComplete([&] { ++calls; });
    run(0.5f);
    eng.scene().destroy(coin);
    // Both ways of destroying are covered, destroy for the coin and destroyImmediate for the
    // window, each half way through its tweens.
    eng.scene().destroyImmediate(window);
    run(1.0f);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(move.isActive());
    EXPECT_FALSE(fade.isActive());
    EXPECT_FALSE(close.isActive());
    EXPECT_EQ(tw.activeCount(), 0);

    // A float tween with no live lifetime target never runs its setter.
    float v = 0;
    Tween none = tw.floatTo(nullptr, [&] { return v; }, [&](float x) { v = x; }, 1.0f, 0.1f);
    EXPECT_FALSE(none.isActive());
}

TEST_F(TweenTest, OwnerDisabledEndsItsTweensSilently) {
    GameObject* menu = eng.scene().createObject("menu");
    auto* owner = menu->addComponent<Host>();
    int calls = 0;
    // Target and owner are on different objects here: the tween moves the dog but belongs to the
    // component on the menu, so only the owner's state can end it.
    Tween t = tw.move(dog, Vec3(3, 0, 0), 1.0f).setOwner(owner).onComplete([&] { ++calls; });
    Tween other = tw.move(menu, Vec3(3, 0, 0), 1.0f);
    run(0.2f);
    menu->setActive(false);
    // Asked with no tick in between, so disabling the owner must end the tween at once and not at
    // the next advance.
    EXPECT_FALSE(t.isActive());
    EXPECT_TRUE(other.isActive());  // unowned tweens go on, also on inactive objects
    run(1.0f);
    EXPECT_EQ(calls, 0);
    EXPECT_LT(pos().x, 3.0f);
    EXPECT_TRUE(sameVec(menu->transform().position(), Vec3(3, 0, 0)));
}

TEST_F(TweenTest, PathThroughThreePointsPassesTheMiddleAndEndsOnTheLast) {
    struct Case {
        PathType type;
        bool includeStart;  // callers may pass the start position as the first point
    };
    const Case cases[] = {
        {PathType::CatmullRom, false}, {PathType::CatmullRom, true}, {PathType::Linear, false}};
    for (const Case& c : cases) {
        // Packs both settings into one number for the failure message: the last digit is 1 when
        // the start was passed in, the digits before it are the path type.
        SCOPED_TRACE(static_cast<int>(c.type) * 10 + c.includeStart);
        const Vec3 start(0, 60, 280), mid(-6, 80, 240), end(9, 0, 40);
        dog->transform().setPosition(start);
        std::vector<Vec3> pts;
        // With the start passed in, the first point equals the object's position. That must not
        // add an empty stretch where the object stands still, which the even-step check below
        // would catch.
        if (c.includeStart) pts.push_back(start);
        pts.push_back(mid);
        pts.push_back(end);
        // Linear easing makes progress along the path even in time, so any difference between
        // steps comes from the path itself.
        tw.path(dog, pts, 1.0f, c.type).setEase(Ease::Linear);
        float nearestMid = 1e9f;
        std::vector<float> steps;
        Vec3 prev = pos();
        for (int i = 0; i < 60; ++i) {
            eng.tick(kFrame);
            nearestMid = std::min(nearestMid, glm::length(pos() - mid));
            steps.push_back(glm::length(pos() - prev));
            prev = pos();
        }
        EXPECT_TRUE(sameVec(pos(), end));
        // Constant speed: every frame covers about the same distance (the segments differ in
        // length fivefold; the slack is for a chord cutting the bend at the middle point), so the
        // object passes the middle point within about half a frame's step.
        const float step = steps[30];
        // The segments are about 45 and 216 long. Giving each half of the time would make steps of
        // about 1.5 and 7.2; spreading time by length gives roughly 4.4 throughout. Step 30 lies
        // well inside the long segment and serves as the measure.
        for (std::size_t i = 0; i < steps.size(); ++i) EXPECT_NEAR(steps[i], step, step * 0.15f) << i;
        EXPECT_LT(nearestMid, step * 0.55f);
    }
}

TEST_F(TweenTest, CatmullRomPathIsACurveNotTheStraightLine) {
    dog->transform().setPosition(Vec3(0));
    tw.path(dog, {Vec3(10, 10, 0), Vec3(20, 0, 0)}, 1.0f, PathType::CatmullRom).setEase(Ease::Linear);
    run(0.25f);
    // A quarter along the length lies above the straight chord y = x of the first segment.
    EXPECT_GT(pos().y, pos().x);
    // Needed beside the check above, since y > x would also hold for a point that had swung to
    // negative x.
    EXPECT_GT(pos().y, 0.0f);
}

TEST_F(TweenTest, GameClockFreezesAtTimeScaleZeroRealClockDoesNot) {
    GameObject* ui = eng.scene().createObject("ui");
    eng.time().setTimeScale(0);
    Tween game = tw.move(dog, Vec3(1, 0, 0), 0.5f);
    Tween real = tw.move(ui, Vec3(1, 0, 0), 0.5f).setUpdateReal(true);
    run(1.0f);
    EXPECT_TRUE(game.isActive());
    EXPECT_TRUE(sameVec(pos(), Vec3(0)));
    EXPECT_FALSE(real.isActive());
    EXPECT_TRUE(sameVec(ui->transform().position(), Vec3(1, 0, 0)));
    eng.time().setTimeScale(0.5f);
    // At half speed a tick moves the game clock by 1/120 s, so 0.5 s takes 60 ticks. Still being
    // active after 59 and ended after 60 shows that the frozen second used up none of its time.
    run(1.0f - kFrame);
    EXPECT_TRUE(game.isActive());
    run(kFrame);
    EXPECT_FALSE(game.isActive());
}

TEST_F(TweenTest, DelayWaitsThenStartsFromWhereTheTargetIsThen) {
    Tween t = tw.move(dog, Vec3(10, 0, 0), 0.5f).setDelay(0.2f).setEase(Ease::Linear);
    EXPECT_NEAR(t.duration(), 0.7f, 1e-6f);
    run(0.1f);
    EXPECT_TRUE(sameVec(pos(), Vec3(0)));
    dog->transform().setPosition(Vec3(4, 0, 0));  // moved by something else during the delay
    // 21 ticks: six finish the delay and fifteen are half of the move. From x = 4 that gives 4 +
    // 6/2 = 7; a start value taken at creation would give 5. One tick moves 0.2, so the tolerance
    // also rules out a frame lost between delay and start.
    run(0.1f + 0.25f);
    EXPECT_NEAR(pos().x, 7.0f, 0.05f);
    run(0.25f);
    EXPECT_TRUE(sameVec(pos(), Vec3(10, 0, 0)));
    EXPECT_FALSE(t.isActive());
}

TEST_F(TweenTest, KillLeavesTheValueAndKillWithCompleteLandsIt) {
    int calls = 0;
    Tween t = tw.move(dog, Vec3(10, 0, 0), 1.0f).onComplete([&] { ++calls; });
    run(0.5f);
    const Vec3 mid = pos();
    t.kill();
    t.kill();  // a second kill of an ended tween does nothing
    run(1.0f);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(sameVec(pos(), mid));

    Tween u = tw.move(dog, Vec3(-10, 0, 0), 1.0f).onComplete([&] { ++calls; });
    // Killed before its first tick, so completion has to work for a tween that has never been
    // advanced.
    u.kill(true);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(sameVec(pos(), Vec3(-10, 0, 0)));
    EXPECT_FALSE(u.isActive());
    EXPECT_FALSE(Tween().isActive());  // a default handle is inert
    Tween().setEase(Ease::InQuad).kill(true);
}

TEST_F(TweenTest, FromJumpsNowAndAnimatesBackToTheCurrentValue) {
    auto* backdrop = dog->addComponent<Swatch>();
    backdrop->c.a = 211.0f / 255.0f;
    dog->transform().setPosition(Vec3(0, 0, 5));
    // The value passed to move becomes the start, and the position held at the call to from
    // becomes the end. The delay holds back only the motion, not the jump.
    Tween card = tw.move(dog, Vec3(0, -3, 5), 0.4f).setDelay(0.2f).from();
    Tween fade = tw.fade(backdrop, 0.0f, 0.5f).from();
    EXPECT_TRUE(sameVec(pos(), Vec3(0, -3, 5)));  // at once, before its delay
    EXPECT_EQ(backdrop->c.a, 0.0f);
    run(0.1f);
    EXPECT_TRUE(sameVec(pos(), Vec3(0, -3, 5)));
    run(0.5f);
    EXPECT_TRUE(sameVec(pos(), Vec3(0, 0, 5)));
    // Exact equality asks for the very float the alpha had before, not one rebuilt with rounding.
    EXPECT_EQ(backdrop->c.a, 211.0f / 255.0f);
    EXPECT_FALSE(card.isActive());
    EXPECT_FALSE(fade.isActive());
}

TEST_F(TweenTest, CompletionMayStartKillAndDestroySafely) {
    GameObject* icon = eng.scene().createObject("icon");
    GameObject* other = eng.scene().createObject("other");
    Tween otherMove = tw.move(other, Vec3(5, 0, 0), 1.0f);
    Tween second;
    int calls = 0;
    tw.move(icon, Vec3(1, 0, 0), 0.2f).onComplete([&] {
        // Runs inside the tick that advances the tweens, so another running tween ends, and this
        // one's own target disappears, while the system is still at work on them.
        otherMove.kill();
        eng.scene().destroyImmediate(icon);
        // Enough new tweens to grow the pool while it is being advanced.
        for (int i = 0; i < 200; ++i) tw.move(dog, Vec3(0, 0, float(i)), 0.1f);
        second = tw.move(dog, Vec3(2, 0, 0), 0.2f).onComplete([&] { ++calls; });
    });
    run(0.2f);
    EXPECT_FALSE(otherMove.isActive());
    EXPECT_TRUE(second.isActive());
    run(0.2f);
    // All the new tweens move the same object, but the 200 short ones end after 0.1 s. The longer
    // one writes last, which is why the position below is its end value.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(sameVec(pos(), Vec3(2, 0, 0)));
    EXPECT_EQ(tw.activeCount(), 0);
}

TEST_F(TweenTest, RecycledSlotsDoNotRespondToOldHandles) {
    Tween old = tw.move(dog, Vec3(1, 0, 0), 0.1f);
    run(0.2f);
    Tween fresh = tw.move(dog, Vec3(-1, 0, 0), 1.0f);
    old.kill(true);  // must not touch the tween now in that slot
    EXPECT_TRUE(fresh.isActive());
    // Returns how many tweens it ended: the old one finished long before and is not counted.
    EXPECT_EQ(tw.killTweensOf(dog), 1);
    EXPECT_FALSE(fresh.isActive());
}

}  // namespace
}  // namespace lh
