// The command line: what each option sets, and the message and exit code of each bad one.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "app/Autoplay.h"
#include "app/Options.h"

namespace lh {
namespace {

// Feeds argument lists to parseOptions and checks the options, exit code, output text and error
// text that come back. The helper puts the program name in front as argv[0], so the lists below
// start at the first real option; it takes the vector by value, so the insertion leaves the
// caller's list as it was. No null follows the last element, so the count is the only bound on the
// array. Accepted lines have tests of their own, while refused ones form a table run through one
// parameterized test.
OptionsResult parse(std::vector<const char*> args) {
    args.insert(args.begin(), "lanehound");
    return parseOptions(static_cast<int>(args.size()), args.data());
}

// Several values sit on an edge: 4294967295 is the largest seed taken, 0 the smallest frame count,
// and 29 February exists in 2024, a leap year. The table of bad lines holds 4294967296 and
// 2024-02-30, one step past two of them.
TEST(Options, HeadlessRunWithEveryOption) {
    OptionsResult r =
        parse({"--headless", "--data-dir", "/tmp/d", "--seed", "4294967295", "--fps", "30", "--now",
               "2024-02-29T23:59:30", "--script", "s.txt", "--frames", "0", "--state-json"});
    ASSERT_FALSE(r.exitCode) << r.err;
    const Options& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.seed, 4294967295u);
    EXPECT_EQ(o.fps, 30);
    // The lines below dereference now, so the test has to stop here when it is unset.
    ASSERT_TRUE(o.now);
    EXPECT_EQ(o.now->year(), 2024);
    EXPECT_EQ(o.now->day(), 29);
    EXPECT_EQ(o.now->second(), 30);
    EXPECT_EQ(o.scriptPath, "s.txt");
    EXPECT_EQ(o.frames, 0);
    EXPECT_TRUE(o.stateJson);
}

TEST(Options, DefaultsLeaveTheChoicesToTheSession) {
    OptionsResult r = parse({});
    ASSERT_FALSE(r.exitCode);
    EXPECT_FALSE(r.options.headless);
    EXPECT_TRUE(r.options.dataDir.empty());
    EXPECT_FALSE(r.options.seed);
    EXPECT_EQ(r.options.fps, 60);
    EXPECT_FALSE(r.options.frames);
    EXPECT_FALSE(r.options.now);
}

TEST(Options, HelpAndVersionEndAtOnceOnStdout) {
    // The bad frame rate after --help would be a usage error by itself; exit code 0 and an empty
    // err show that help wins over it.
    OptionsResult help = parse({"--help", "--fps", "oops"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--state-json"), std::string::npos);
    EXPECT_TRUE(help.err.empty());

    OptionsResult version = parse({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // LH_VERSION must be a string literal, since it is joined to its neighbours at compile time.
    EXPECT_EQ(version.out, "lanehound " LH_VERSION "\n");
}

TEST(Options, AutoplayTakesItsRunsAndSkill) {
    // nullopt means the option was not given and its field must stay empty. An empty optional does
    // not equal 0, so `--runs 0` and no --runs at all are told apart.
    struct Case {
        std::vector<const char*> args;
        std::optional<long long> runs;
        std::optional<int> reaction;
    };
    // --skill and --reaction-frames fill the same field, the skill names standing for fixed frame
    // counts, which is why the bad lines refuse the two together. 0 and 120 are the ends of the
    // reaction range, and 0 and 100000000 those of the runs.
    const Case cases[] = {
        {{"--headless", "--autoplay"}, std::nullopt, std::nullopt},
        {{"--headless", "--autoplay", "--runs", "0", "--skill", "beginner"}, 0, AutoplayOptions::kBeginnerFrames},
        {{"--autoplay", "--runs", "100000000", "--skill", "expert"}, 100000000, AutoplayOptions::kExpertFrames},
        {{"--headless", "--autoplay", "--reaction-frames", "0"}, std::nullopt, 0},
        {{"--headless", "--autoplay", "--reaction-frames", "120"}, std::nullopt, 120},
    };
    for (const Case& c : cases) {
        OptionsResult r = parse(c.args);
        ASSERT_FALSE(r.exitCode) << r.err;
        EXPECT_TRUE(r.options.autoplay);
        EXPECT_EQ(r.options.runs, c.runs);
        EXPECT_EQ(r.options.reactionFrames, c.reaction);
    }
}

// The message is a fragment that the error text must contain, not the whole text, so a row can pin
// as much or as little of the wording as it needs.
struct BadLine {
    std::vector<const char*> args;
    const char* message;
};

// Empty on purpose: the base class supplies GetParam(), which hands the test one BadLine at a
// time.
class OptionsBadLine : public testing::TestWithParam<BadLine> {};

TEST_P(OptionsBadLine, IsAUsageErrorWithAMessage) {
    OptionsResult r = parse(GetParam().args);
    EXPECT_EQ(r.exitCode, exitcode::kUsage);
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
}

// Each row runs as a separate test numbered by its place, so one failure does not hide the rest,
// but a row put in the middle renumbers those after it. Numeric rows often stand just outside a
// range: 1001 for a limit of 1000, 121 for 120, and 4294967296, which would wrap to 0 if it were
// cut to 32 bits unchecked.
INSTANTIATE_TEST_SUITE_P(
    Lines, OptionsBadLine,
    testing::Values(
        BadLine{{"--headless", "--speed", "2"}, "--speed"}, BadLine{{"--headless", "extra"}, "extra"},
        BadLine{{"--headless", "--fps"}, "--fps"},
        BadLine{{"--headless", "--fps", "0"}, "--fps: '0' is not a whole number from 3 to 1000"},
        BadLine{{"--headless", "--fps", "1001"}, "--fps: '1001' is not a whole number from 3 to 1000"},
        BadLine{{"--headless", "--fps", "60.5"}, "--fps: '60.5' is not a whole number"},
        BadLine{{"--headless", "--seed", "-1"}, "--seed: '-1' is not a whole number from 0 to 4294967295"},
        BadLine{{"--headless", "--seed", "4294967296"}, "--seed: '4294967296' is not a whole number"},
        BadLine{{"--headless", "--frames", "-5"}, "--frames: '-5' is not a whole number from 0 to 86400000"},
        BadLine{{"--headless", "--frames", "ten"}, "--frames: 'ten' is not a whole number"},
        BadLine{{"--headless", "--now", "2024-02-30T10:00"},
                "--now: '2024-02-30T10:00' is not a local date-time"},
        BadLine{{"--headless", "--now", "2024-05-01T12:00:00Z"}, "is not a local date-time"},
        BadLine{{"--headless", "--now", "yesterday"}, "is not a local date-time"},
        BadLine{{"--headless", "--data-dir", ""}, "--data-dir: the folder name is empty"},
        BadLine{{"--headless", "--script", ""}, "--script: the file name is empty"},
        BadLine{{"--headless", "--screenshot", "a.png"}, "--screenshot needs the window"},
        // A file-name option never takes the next option as its file.
        BadLine{{"--screenshot", "--headless"}, "--screenshot: expected a file name, not the option '--headless'"},
        BadLine{{"--headless", "--script", "--state-json"}, "--script: expected a file name, not the option"},
        BadLine{{"--headless", "--data-dir", "--state-json"}, "--data-dir: expected a file name, not the option"},
        BadLine{{"--headless", "--runs", "3"}, "--runs needs --autoplay"},
        BadLine{{"--headless", "--skill", "expert"}, "--skill needs --autoplay"},
        BadLine{{"--headless", "--autoplay", "--script", "s.txt"}, "--autoplay plays by itself: it takes no --script"},
        BadLine{{"--headless", "--autoplay", "--runs", "-1"}, "--runs: '-1' is not a whole number from 0 to 100000000"},
        BadLine{{"--headless", "--autoplay", "--runs", "100000001"}, "--runs: '100000001' is not a whole number"},
        BadLine{{"--headless", "--autoplay", "--skill", "pro"}, "--skill: 'pro' is not beginner or expert"},
        BadLine{{"--headless", "--autoplay", "--reaction-frames", "121"},
                "--reaction-frames: '121' is not a whole number from 0 to 120"},
        BadLine{{"--headless", "--autoplay", "--skill", "expert", "--reaction-frames", "3"},
                "--skill and --reaction-frames both set the bot's reaction time"}));

}  // namespace
}  // namespace lh
