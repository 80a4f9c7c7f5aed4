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
#include "platform/DateTime.h"
#include "platform/Engine.h"
#include "platform/Scene.h"

namespace lh {
namespace {

Script parsed(const std::string& text) {
    ScriptParseResult r = Script::parse(text, "t.txt");
    EXPECT_TRUE(r.script) << r.error;
    return r.script ? *r.script : Script{};
}

// Frames the player asks for, stepping 1/fps each.
long long framesOf(Engine& e, const Script& s, int fps, std::ostream& out) {
    ScriptPlayer player(s, out);
    long long n = 0;
    while (player.beforeFrame(e)) {
        e.tick(1.0f / static_cast<float>(fps));
        ++n;
    }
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

INSTANTIATE_TEST_SUITE_P(
    Commands, ScriptFrames,
    testing::Values(FrameCase{"frames 0", 60, 0}, FrameCase{"frames 7", 60, 7}, FrameCase{"wait 0", 60, 0},
                    FrameCase{"wait 1", 60, 60}, FrameCase{"wait 1", 30, 30}, FrameCase{"wait 0.01", 60, 1},
                    FrameCase{"wait 10", 60, 600}, FrameCase{"wait 0.5\nwait 0.5", 60, 60},
                    FrameCase{"tap", 60, 2}, FrameCase{"key escape", 60, 2},
                    FrameCase{"swipe left", 60, 1 + ScriptPlayer::kSwipeMoveFrames + 1},
                    FrameCase{"pointer down 1 1\npointer move 2 2\npointer up 2 2", 60, 3},
                    FrameCase{"ad skipped\nclock +5\ndump", 60, 0}));

TEST(ScriptPlayer, ClockAndAdCommandsTakeEffectBeforeTheNextFrame) {
    Engine e;
    const DateTime start = *DateTime::fromParts(2024, 5, 1, 12, 0, 0, 0, DateTime::Kind::Local);
    e.clock().pin(start);
    std::ostringstream out;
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
    EXPECT_EQ(text.rfind("{\"frame\":4,", 0), 0u) << text;
}

class QuitOnFrame : public Component {
public:
    std::uint64_t frame = 0;

protected:
    void update() override {
        if (engine().time().frameCount() == frame) engine().app().quit();
    }
};

TEST(HeadlessRunner, StopsWhenTheGameQuits) {
    char dir[] = "/tmp/lh_quit_XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    {
        SessionConfig config;
        config.dataDir = dir;
        GameSession session(config);
        ASSERT_FALSE(session.start());
        session.engine().scene().createObject("Quitter")->addComponent<QuitOnFrame>()->frame = 3;
        std::ostringstream out, err;
        Script longScript = parsed("frames 100\n");
        EXPECT_EQ(HeadlessRunner(session, out, err).run(&longScript, 50, true), 0);
        EXPECT_EQ(out.str().rfind("{\"frame\":3,", 0), 0u) << out.str();
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace lh
