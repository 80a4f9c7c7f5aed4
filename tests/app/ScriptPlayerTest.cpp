// Playing scripts into an engine: how many frames each command takes, the commands that take
// none, and the headless loop's end when the game quits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "app/HeadlessRunner.h"
#include "app/ScriptPlayer.h"
#include "content/Session.h"
#include "platform/Ads.h"
#include "platform/App.h"
#include "platform/Camera.h"
#include "platform/DateTime.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Physics.h"
#include "platform/Scene.h"
#include "platform/Ui.h"

namespace lh {
namespace {

// A parse error is recorded as a test failure but does not stop the test: the caller gets an empty
// script and goes on. The name t.txt is what later error messages start with.
Script parsed(const std::string& text) {
    ScriptParseResult r = Script::parse(text, "t.txt");
    EXPECT_TRUE(r.script) << r.error;
    return r.script ? *r.script : Script{};
}

// Frames the player asks for, stepping 1/fps each.
long long framesOf(Engine& e, const Script& s, int fps, std::ostream& out) {
    // The player writes its dump lines to out, so the caller can read them once the script has
    // ended.
    ScriptPlayer player(s, out);
    long long n = 0;
    // beforeFrame hands the engine the input for the coming frame and must run before each tick.
    // It is also called once after the last tick, and that call runs the trailing commands that
    // need no frame before it returns false.
    while (player.beforeFrame(e)) {
        e.tick(1.0f / static_cast<float>(fps));
        ++n;
    }
    // beforeFrame returns false both at the end of the script and at a failing line, so the count
    // means something only if the player finished.
    EXPECT_TRUE(player.finished()) << player.error();
    return n;
}

struct FrameCase {
    const char* script;
    int fps;
    long long frames;
};

class ScriptFrames : public testing::TestWithParam<FrameCase> {};

TEST_P(ScriptFrames, EachCommandTakesItsFrames) {
    Engine e;
    std::ostringstream out;
    EXPECT_EQ(framesOf(e, parsed(GetParam().script), GetParam().fps, out), GetParam().frames);
}

// A wait becomes frames by seconds times fps: 100 at 50 fps is 5000, and 0.01 at 60 fps is 0.6 of
// a frame, which still takes one. The long waits would show a rounding error as a frame too many
// or too few. Key, tap and pad button take two frames, down and up, while a disconnect is a single
// event.
INSTANTIATE_TEST_SUITE_P(
    Commands, ScriptFrames,
    testing::Values(FrameCase{"frames 0", 60, 0}, FrameCase{"frames 7", 60, 7}, FrameCase{"wait 0", 60, 0},
                    FrameCase{"wait 1", 60, 60}, FrameCase{"wait 1", 30, 30}, FrameCase{"wait 0.01", 60, 1},
                    FrameCase{"wait 10", 60, 600}, FrameCase{"wait 100", 50, 5000},
                    FrameCase{"wait 1000", 60, 60000}, FrameCase{"wait 0.5\nwait 0.5", 60, 60},
                    FrameCase{"tap", 60, 2}, FrameCase{"key escape", 60, 2}, FrameCase{"key shift+tab", 60, 2},
                    FrameCase{"pad a", 60, 2}, FrameCase{"pad disconnect", 60, 1},
                    FrameCase{"swipe left", 60, 1 + ScriptPlayer::kSwipeMoveFrames + 1},
                    FrameCase{"pointer down 1 1\npointer move 2 2\npointer up 2 2", 60, 3},
                    FrameCase{"ad skipped\nclock +5\ndump", 60, 0}));

TEST(ScriptPlayer, ClockAndAdCommandsTakeEffectBeforeTheNextFrame) {
    Engine e;
    const DateTime start = *DateTime::fromParts(2024, 5, 1, 12, 0, 0, 0, DateTime::Kind::Local);
    // Pinned, the clock does not follow the real time, so the difference below can be compared to
    // the tick.
    e.clock().pin(start);
    std::ostringstream out;
    // Neither command takes a frame, so no tick runs and the clock moves by the 90 seconds alone.
    framesOf(e, parsed("clock +90\nad unavailable\n"), 60, out);
    EXPECT_EQ((e.clock().now() - start).ticks(), TimeSpan::fromSeconds(90).ticks());
    EXPECT_EQ(e.ads().nextOutcome(), AdsService::Outcome::Unavailable);
}

TEST(ScriptPlayer, TrailingDumpsPrintAfterTheLastFrame) {
    Engine e;
    std::ostringstream out;
    framesOf(e, parsed("frames 4\ndump\ndump\n"), 60, out);
    const std::string text = out.str();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
    // Searching backwards from position 0 can match only at the start, so this is a starts-with
    // test: the first dump already shows the state after frame 4.
    EXPECT_EQ(text.rfind("{\"frame\":4,", 0), 0u) << text;
}

// What the game's input step saw, frame by frame.
class InputRecorder : public Component {
public:
    // One record per tick. Pressed, released and the Down and Up values are edges that show in a
    // single frame, while held lasts as long as the pointer is down.
    struct Seen {
        bool pressed, held, released;
        Vec2 at;
        bool escapeDown, escapeUp;
        bool shiftTab, tap, back, padLost;
    };
    std::vector<Seen> frames;

protected:
    // Runs inside the tick, after beforeFrame has fed the input, so frames[i] holds what the
    // script's frame i delivered, counted from 0.
    void update() override {
        const Input& in = engine().input();
        frames.push_back({in.pointerPressed(), in.pointerHeld(), in.pointerReleased(), in.pointerPosition(),
                          in.keyDown("escape"), in.keyUp("escape"), in.key("shift") && in.keyDown("tab"),
                          in.actionDown(Input::Action::Tap), in.actionDown(Input::Action::Back),
                          in.padDisconnected()});
    }
};

class ScriptInput : public testing::Test {
protected:
    // The recorder is in the scene before any script plays, so its first record belongs to the
    // script's first frame. It is a plain pointer into the scene of e and is used only while e
    // lives.
    ScriptInput() { recorder = e.scene().createObject("Recorder")->addComponent<InputRecorder>(); }
    void play(const std::string& text) {
        std::ostringstream out;
        Script s = parsed(text);
        ScriptPlayer player(s, out);
        while (player.beforeFrame(e)) e.tick(1.0f / 60);
        // A fatal failure here leaves play but not the test that called it.
        ASSERT_TRUE(player.finished()) << player.error();
    }
    Engine e;
    InputRecorder* recorder;
};

TEST_F(ScriptInput, SwipeLeftPressesAtTheCentreMovesAndReleases) {
    play("swipe left");
    const auto& f = recorder->frames;
    // One press, four moves and one release.
    ASSERT_EQ(f.size(), 6u);
    EXPECT_TRUE(f[0].pressed);
    EXPECT_EQ(f[0].at, Vec2(360, 640));
    for (int i = 1; i <= 4; ++i) {
        EXPECT_TRUE(f[i].held) << i;
        EXPECT_FALSE(f[i].released) << i;
        // Each move goes 30 pixels further from the centre: 330, 300, 270, 240.
        EXPECT_EQ(f[i].at, Vec2(360 - 30.0f * i, 640)) << i;
    }
    EXPECT_TRUE(f[5].released);
    EXPECT_FALSE(f[5].held);
    // The release stays where the last move ended, so the whole swipe covers 120 pixels.
    EXPECT_EQ(f[5].at, Vec2(240, 640));
}

TEST_F(ScriptInput, SwipeUpMovesTowardsTheTopOfTheScreen) {
    play("swipe up");
    // Pointer y grows upwards: 640 + 120 = 760.
    EXPECT_EQ(recorder->frames.back().at, Vec2(360, 760));
}

TEST_F(ScriptInput, KeysAndPointerLinesReachTheInputStep) {
    play("key escape\npointer down 10 20\npointer up 15 25");
    const auto& f = recorder->frames;
    // The key fills frames 0 and 1, down then up, and each pointer line adds one.
    ASSERT_EQ(f.size(), 4u);
    EXPECT_TRUE(f[0].escapeDown);
    EXPECT_TRUE(f[1].escapeUp);
    EXPECT_TRUE(f[2].pressed);
    EXPECT_EQ(f[2].at, Vec2(10, 20));
    EXPECT_TRUE(f[3].released);
    EXPECT_EQ(f[3].at, Vec2(15, 25));
}

TEST_F(ScriptInput, ShiftedKeysAndGamepadLinesReachTheInputStep) {
    play("key shift+tab\npad connect\npad a\npad b\npad disconnect");
    const auto& f = recorder->frames;
    // Shift+tab takes frames 0 and 1, connect 2, pad a 3 and 4, pad b 5 and 6, disconnect 7. The
    // indexes below follow from this.
    ASSERT_EQ(f.size(), 8u);
    EXPECT_TRUE(f[0].shiftTab) << "shift is down when tab goes down";
    EXPECT_FALSE(f[1].shiftTab);
    EXPECT_TRUE(f[3].tap);
    EXPECT_FALSE(f[4].tap);
    EXPECT_TRUE(f[5].back);
    EXPECT_TRUE(f[7].padLost);
    EXPECT_EQ(e.input().padsConnected(), 0);
}

TEST_F(ScriptInput, ClickOnASceneObjectPressesWhereTheCameraSeesItsVolume) {
    GameObject* cam = e.scene().createObject("Main Camera");
    cam->setTag("MainCamera");
    // From here the camera sees the box at the origin in the middle of the screen, hence the press
    // expected at 360, 640.
    cam->transform().setPosition(Vec3(0, 0, -10));
    cam->addComponent<Camera>();
    GameObject* box = e.scene().createObject("Bomb");
    box->addComponent<BoxCollider>();
    // An inactive namesake elsewhere must not be the one clicked.
    GameObject* ghost = e.scene().createObject("Bomb");
    // Off to the side, so that a click on the wrong namesake would show as a different x.
    ghost->transform().setPosition(Vec3(5, 0, 0));
    ghost->addComponent<BoxCollider>();
    ghost->setActive(false);
    play("click Bomb");
    const auto& f = recorder->frames;
    ASSERT_EQ(f.size(), 2u);
    EXPECT_TRUE(f[0].pressed);
    // The point comes out of a projection in floating point, so it is compared with a tolerance.
    EXPECT_NEAR(f[0].at.x, 360, 0.01);
    EXPECT_NEAR(f[0].at.y, 640, 0.01);
    EXPECT_TRUE(f[1].released);
}

TEST_F(ScriptInput, ClickPressesAButtonAtItsCentre) {
    Canvas* canvas = Canvas::create(e.scene(), "Canvas");
    RectTransform* button =
        createElement(e.scene(), "PlayButton", &canvas->gameObject(), Vec2(200, 100), Vec2(0, -300));
    button->gameObject().addComponent<Image>();
    int clicks = 0;
    button->gameObject().addComponent<Button>()->addListener([&clicks] { ++clicks; });
    play("click PlayButton");
    ASSERT_EQ(recorder->frames.size(), 2u);
    // The button sits 300 below the canvas centre: 640 - 300 = 340.
    EXPECT_EQ(recorder->frames[0].at, Vec2(360, 340));
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScriptInput, AnswerPressesTheButtonOfTheTopmostInfoWindow) {
    Canvas* canvas = Canvas::create(e.scene(), "Canvas");
    int red = 0, olderOk = 0, ok = 0;
    // Both windows carry the same names, so only their order tells them apart. The listener
    // captures the counter that okCount refers to, not the parameter itself, so it stays valid
    // after this lambda returns.
    auto window = [&](Vec2 at, int& okCount) {
        RectTransform* w = createElement(e.scene(), "InfoWindow", &canvas->gameObject(), Vec2(600, 400), at);
        RectTransform* b =
            createElement(e.scene(), "OkButton", &w->gameObject(), Vec2(100, 50), Vec2(0, -100));
        b->gameObject().addComponent<Image>();
        b->gameObject().addComponent<Button>()->addListener([&okCount] { ++okCount; });
        return w;
    };
    window(Vec2(0, 300), olderOk);
    // Created last under the same canvas, this window is the topmost one. The listeners only count
    // and close nothing, so it is still there for the second answer.
    RectTransform* top = window(Vec2(0, -300), ok);
    RectTransform* r =
        createElement(e.scene(), "RedButton", &top->gameObject(), Vec2(100, 50), Vec2(150, -100));
    r->gameObject().addComponent<Image>();
    r->gameObject().addComponent<Button>()->addListener([&red] { ++red; });
    play("answer ok\nanswer red");
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(red, 1);
    EXPECT_EQ(olderOk, 0);
}

TEST_F(ScriptInput, ClickAndAnswerWithNothingToPressFailAtTheirLine) {
    // An object without a contact volume or a rectangle is not clickable.
    e.scene().createObject("Decoration");
    for (const char* text : {"frames 1\nclick Decoration\nframes 5", "frames 1\nanswer red\nframes 5"}) {
        std::ostringstream out;
        Script s = parsed(text);
        ScriptPlayer player(s, out);
        int n = 0;
        while (player.beforeFrame(e)) {
            e.tick(1.0f / 60);
            ++n;
        }
        EXPECT_TRUE(player.failed());
        EXPECT_EQ(n, 1) << "the lines after the failing one do not run";
        EXPECT_EQ(player.error().rfind("t.txt:2: ", 0), 0u) << player.error();
    }
}

class QuitOnFrame : public Component {
public:
    std::uint64_t frame = 0;

protected:
    void update() override {
        // Quits from within the tick of that frame, so the frame itself still completes and is
        // counted.
        if (engine().time().frameCount() == frame) engine().app().quit();
    }
};

TEST(HeadlessRunner, StopsWhenTheGameQuits) {
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char dir[] = "/tmp/lh_quit_XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    {
        // The inner block ends the session before its data folder is removed.
        SessionConfig config;
        config.dataDir = dir;
        GameSession session(config);
        // start returns something that tests true on failure, so false means the session is up.
        ASSERT_FALSE(session.start());
        // The frame number is set before the first tick, so the component cannot compare with its
        // default of 0.
        session.engine().scene().createObject("Quitter")->addComponent<QuitOnFrame>()->frame = 3;
        std::ostringstream out, err;
        Script longScript = parsed("frames 100\n");
        // The script asks for 100 frames, but the quit ends the loop after 3, and a quit by the
        // game counts as success.
        EXPECT_EQ(HeadlessRunner(session, out, err).run(&longScript, 50, true), 0);
        // The script has no dump line, so this state is the one the runner prints at the end.
        EXPECT_EQ(out.str().rfind("{\"frame\":3,", 0), 0u) << out.str();
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace lh
