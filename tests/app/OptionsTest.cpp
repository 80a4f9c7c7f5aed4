// The command line: what each option sets, and the message and exit code of each bad one.
#include <gtest/gtest.h>

#include <vector>

#include "app/Options.h"

namespace lh {
namespace {

OptionsResult parse(std::vector<const char*> args) {
    args.insert(args.begin(), "lanehound");
    return parseOptions(static_cast<int>(args.size()), args.data());
}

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
    OptionsResult help = parse({"--help", "--fps", "oops"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--state-json"), std::string::npos);
    EXPECT_TRUE(help.err.empty());

    OptionsResult version = parse({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "lanehound " LH_VERSION "\n");
}

struct BadLine {
    std::vector<const char*> args;
    const char* message;
};

class OptionsBadLine : public testing::TestWithParam<BadLine> {};

TEST_P(OptionsBadLine, IsAUsageErrorWithAMessage) {
    OptionsResult r = parse(GetParam().args);
    EXPECT_EQ(r.exitCode, exitcode::kUsage);
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
}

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
        BadLine{{"--headless", "--data-dir", "--state-json"}, "--data-dir: expected a file name, not the option"}));

}  // namespace
}  // namespace lh
