// The lanehound executable as tools outside the game use it: exit codes, messages, the state
// JSON, and the save in the data folder across runs.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "GameProcess.h"
#include "content/Session.h"
#include "platform/Engine.h"
#include "platform/SettingsStore.h"

namespace lh {
namespace {

namespace fs = std::filesystem;

using test::readFile;
using Result = test::ProcessResult;

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

class Runner : public test::ScratchTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ScratchTest::SetUp());
        m_data = m_tmp / "data";
    }

    Result run(const std::string& args) { return test::runLanehound(args, m_tmp); }
    std::string dataArg() const { return "--headless --data-dir " + m_data.string(); }
    fs::path script(const std::string& text) {
        const fs::path p = m_tmp / "s.txt";
        std::ofstream(p) << text;
        return p;
    }

    fs::path m_data;
};

TEST_F(Runner, TenFramesPrintOneValidJsonState) {
    Result r = run(dataArg() + " --frames 10 --state-json");
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(lines(r.out).size(), 1u) << r.out;
    nlohmann::json j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["frame"], 10);
    EXPECT_NEAR(j["time"].get<double>(), 10.0 / 60.0, 1e-5);
    EXPECT_EQ(j["timeScale"], 1);
    for (const char* key : {"saved", "analytics", "log", "urls"}) EXPECT_TRUE(j.contains(key)) << key;
    EXPECT_TRUE(j["saved"].is_object());
    EXPECT_TRUE(j["urls"].is_array());
    EXPECT_TRUE(fs::exists(m_data / "save.db"));
}

TEST_F(Runner, WithoutFramesOrScriptOneFrameRuns) {
    Result r = run(dataArg() + " --fps 20 --state-json");
    ASSERT_EQ(r.code, 0) << r.err;
    nlohmann::json j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["frame"], 1);
    EXPECT_NEAR(j["time"].get<double>(), 0.05, 1e-6);
}

TEST_F(Runner, ASecondRunReadsWhatTheFirstWrote) {
    {
        SessionConfig config;
        config.dataDir = m_data.string();
        GameSession first(config);
        ASSERT_FALSE(first.start());
        ASSERT_TRUE(first.engine().settings().setInt("Settings.BestScore", 1234));
        ASSERT_TRUE(first.engine().settings().setString("Settings.LastCyberBoxTime", "-8584200892854775808"));
    }
    Result r = run(dataArg() + " --state-json");
    ASSERT_EQ(r.code, 0) << r.err;
    nlohmann::json saved = nlohmann::json::parse(r.out)["saved"];
    EXPECT_EQ(saved["Settings.BestScore"], 1234);
    EXPECT_EQ(saved["Settings.LastCyberBoxTime"], "-8584200892854775808");
}

TEST_F(Runner, ABrokenSaveIsMovedAsideWithAMessage) {
    fs::create_directories(m_data);
    std::ofstream(m_data / "save.db") << "this is no database, just the remains of a bad day";
    Result r = run(dataArg() + " --state-json");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("lanehound: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("save.db"), std::string::npos) << r.err;
    nlohmann::json j = nlohmann::json::parse(r.out);
    EXPECT_TRUE(j["saved"].is_object());
    ASSERT_FALSE(j["log"].empty()) << "the recovery goes to the debug log too";
    bool movedAside = false;
    for (const auto& entry : fs::directory_iterator(m_data))
        if (entry.path().filename().string().rfind("save.db.broken-", 0) == 0) movedAside = true;
    EXPECT_TRUE(movedAside);

    // The fresh store is sound: a second run has nothing to recover.
    Result again = run(dataArg() + " --state-json");
    EXPECT_EQ(again.code, 0);
    EXPECT_TRUE(again.err.empty()) << again.err;
}

TEST_F(Runner, ADataFolderThatCannotBeCreatedStopsTheStart) {
    std::ofstream(m_tmp / "file") << "x";
    Result r = run("--headless --data-dir " + (m_tmp / "file" / "sub").string() + " --state-json");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("lanehound: cannot create the data folder"), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
}

TEST_F(Runner, DumpsPrintAtTheirPlaceInTheScript) {
    // wait counts real time in frames of 1/fps; tap and key take two frames each.
    const fs::path s = script("frames 3\ndump\nwait 0.5\ntap\nkey space\ndump\n");
    Result r = run(dataArg() + " --fps 30 --script " + s.string() + " --frames 2 --state-json");
    ASSERT_EQ(r.code, 0) << r.err;
    auto out = lines(r.out);
    ASSERT_EQ(out.size(), 3u) << r.out;
    EXPECT_EQ(nlohmann::json::parse(out[0])["frame"], 3);
    EXPECT_EQ(nlohmann::json::parse(out[1])["frame"], 3 + 15 + 2 + 2);
    EXPECT_EQ(nlohmann::json::parse(out[2])["frame"], 3 + 15 + 2 + 2 + 2);
}

TEST_F(Runner, NowPinsTheWallClockAndFramesAndClockLinesMoveIt) {
    const fs::path s = script("frames 60\nclock +3600\n");
    Result r = run(dataArg() + " --now 2024-05-01T12:00 --script " + s.string() + " --state-json");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out)["now"], "2024-05-01T13:00:01");
}

TEST_F(Runner, AutoplayPrintsEachRunTheSummaryAndTheStateAndReplaysTheSameWithTheSameSeed) {
    // A new player: the first run holds the movement lesson.
    const std::string args = " --seed 5 --now 2026-06-01T12:00 --autoplay --runs 2 --skill beginner --state-json";
    Result r = run(dataArg() + args);
    ASSERT_EQ(r.code, 0) << r.err;
    const std::vector<std::string> out = lines(r.out);
    ASSERT_EQ(out.size(), 4u) << r.out;
    int best = 0;
    for (int i = 0; i < 2; ++i) {
        nlohmann::json run = nlohmann::json::parse(out[static_cast<std::size_t>(i)]);
        EXPECT_EQ(run["autoplay"], "run");
        EXPECT_EQ(run["run"], i + 1);
        EXPECT_EQ(run["dog"], "Bulldog");
        EXPECT_GT(run["score"].get<int>(), 0);
        EXPECT_GE(run["coins"].get<int>(), 0);
        EXPECT_TRUE(run["crash"].is_string() && run["crash"] != "") << run["crash"];
        EXPECT_EQ(run["crashes"].size(), run["continued"] ? 2u : 1u);
        EXPECT_TRUE(run["saved"].is_object());
        EXPECT_EQ(run["faults"], 0);
        best = std::max(best, run["score"].get<int>());
    }
    nlohmann::json summary = nlohmann::json::parse(out[2]);
    EXPECT_EQ(summary["autoplay"], "summary");
    EXPECT_EQ(summary["runs"], 2);
    EXPECT_EQ(summary["bestScore"], best);
    int crashes = 0;
    for (const auto& [cause, count] : summary["crashes"].items()) crashes += count.get<int>();
    EXPECT_EQ(crashes, 2);
    EXPECT_TRUE(summary["faults"].empty());
    // The state after the last run: its panel answered, the save as the last run line says.
    nlohmann::json state = nlohmann::json::parse(out[3]);
    EXPECT_EQ(state["state"], "MainMenu") << "the last panel was left";
    EXPECT_EQ(state["saved"]["Settings.RunCount"], nlohmann::json::parse(out[1])["saved"]["Settings.RunCount"]);
    EXPECT_EQ(state["saved"]["Settings.BestScore"], best);
    EXPECT_EQ(state["saved"]["Tutorial.MovementIsComplete"], 1);

    // The bot's choices follow the seed: the same seed on a new save plays the same runs.
    m_data = m_tmp / "again";
    Result again = run(dataArg() + args);
    ASSERT_EQ(again.code, 0) << again.err;
    EXPECT_EQ(lines(again.out)[0], out[0]);
    EXPECT_EQ(lines(again.out)[1], out[1]);
}

// The soak: the bot plays from a new save through the lessons, the shops, the cyber box (the
// pinned clock moves an hour every few runs) and many runs, in the sanitizer build. Four stretches
// of 50 runs, so ctest can run them side by side; scripts/soak.sh plays 10,000.
class RunnerSoak : public Runner, public testing::WithParamInterface<int> {};

TEST_P(RunnerSoak, FiftyRunsLeaveNoSanitizerReportAConsistentSaveAndBoundedCounts) {
    const int seed = GetParam();
    // Thirty frames a second halve the frames a run takes; the game is made for as few as 20.
    Result r = run(dataArg() + " --seed " + std::to_string(seed) +
                   " --fps 30 --now 2026-06-01T12:00 --autoplay --runs 50 --skill beginner");
    EXPECT_EQ(r.code, 0) << r.err.substr(0, 4000);
    for (const char* report : {"AddressSanitizer", "LeakSanitizer", "runtime error", "autoplay:"})
        EXPECT_EQ(r.err.find(report), std::string::npos) << report << ": " << r.err.substr(0, 4000);
    const std::vector<std::string> out = lines(r.out);
    ASSERT_EQ(out.size(), 51u) << r.out.substr(0, 2000);
    int least = -1;
    for (std::size_t i = 0; i < 50; ++i) {
        nlohmann::json run = nlohmann::json::parse(out[i]);
        ASSERT_EQ(run["autoplay"], "run");
        EXPECT_EQ(run["faults"], 0) << "run " << i + 1;
        EXPECT_GE(run["wallet"]["coins"].get<int>(), 0);
        EXPECT_GE(run["wallet"]["diamonds"].get<int>(), 0);
        const int objects = run["objects"].get<int>();
        if (i < 20) least = least < 0 ? objects : std::min(least, objects);
    }
    nlohmann::json summary = nlohmann::json::parse(out[50]);
    EXPECT_TRUE(summary["faults"].empty()) << summary["faults"];
    EXPECT_EQ(summary["objects"]["warmUp"]["least"], least);
    EXPECT_LE(summary["objects"]["later"]["least"].get<int>(), least + 32) << summary["objects"];
    EXPECT_LE(summary["pooled"]["later"].get<int>(), summary["pooled"]["warmUp"].get<int>() + 8);
    // The stretch went through the lessons into the shops and the cyber box.
    nlohmann::json saved = nlohmann::json::parse(out[49])["saved"];
    EXPECT_EQ(saved["Tutorial.BuyTutorialIsComplete"], 1);
    EXPECT_EQ(saved["Tutorial.ShootTutorialIsComplete"], 1);
    EXPECT_EQ(saved["Settings.RunCount"], 50 + summary["continues"].get<int>());
}

INSTANTIATE_TEST_SUITE_P(Seeds, RunnerSoak, testing::Values(1, 2, 3, 4));

// The checks the soak relies on speak up: a save left inconsistent (here by hand, before the
// start) is reported after the run that finds it, on stderr and in the summary, and the exit
// code says so.
TEST_F(Runner, AutoplayReportsAnInconsistentSaveAfterTheRunAndExitsWithFour) {
    struct Case {
        const char* key;
        int value;
        const char* fault;
    };
    for (const Case& c : {Case{"Custom.CurrentDog", 2, "after run 1: the current dog, Corgi, is not owned"},
                          Case{"Custom.Bulldog.Helmet", 1, "after run 1: the Bulldog wears Helmet 1, which it does not own"}}) {
        SCOPED_TRACE(c.key);
        m_data = m_tmp / c.key;
        {
            SessionConfig config;
            config.dataDir = m_data.string();
            GameSession first(config);
            ASSERT_FALSE(first.start());
            test::markLessonsDone(first.engine().settings());
            ASSERT_TRUE(first.engine().settings().setInt(c.key, c.value));
        }
        // The slowest player: its run ends soon.
        Result r = run(dataArg() + " --seed 1 --autoplay --runs 1 --reaction-frames 120");
        EXPECT_EQ(r.code, 4) << r.err;
        EXPECT_NE(r.err.find(std::string("lanehound: autoplay: ") + c.fault), std::string::npos) << r.err;
        const std::vector<std::string> out = lines(r.out);
        ASSERT_EQ(out.size(), 2u) << r.out;
        EXPECT_EQ(nlohmann::json::parse(out[0])["faults"], 1);
        EXPECT_EQ(nlohmann::json::parse(out[1])["faults"], nlohmann::json::array({c.fault}));
    }
}

struct BadRun {
    const char* args;    // after --headless --data-dir D; SCRIPT stands for the script file
    const char* script;  // written to SCRIPT
    int code;
    const char* message;  // expected on stderr; SCRIPT stands for the script file
    bool startsSession;   // the runtime errors come after the save is open
};

class RunnerBadRun : public Runner, public testing::WithParamInterface<BadRun> {};

TEST_P(RunnerBadRun, StopsWithMessageAndExitCode) {
    const BadRun& c = GetParam();
    const std::string path = script(c.script).string();
    auto sub = [&](std::string s) {
        for (std::size_t at; (at = s.find("SCRIPT")) != std::string::npos;) s.replace(at, 6, path);
        return s;
    };
    Result r = run(dataArg() + " " + sub(c.args));
    EXPECT_EQ(r.code, c.code);
    EXPECT_NE(r.err.find(sub(c.message)), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
    if (!c.startsSession) {
        EXPECT_FALSE(fs::exists(m_data)) << "nothing may be written before the checks pass";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunnerBadRun,
    testing::Values(BadRun{"--frames 10 --bogus", "", 2,
                           "lanehound: The following argument was not expected: --bogus", false},
                    BadRun{"--fps 0 --state-json", "", 2,
                           "lanehound: --fps: '0' is not a whole number from 3 to 1000", false},
                    BadRun{"--now 2024-13-01T00:00", "", 2,
                           "lanehound: --now: '2024-13-01T00:00' is not a local date-time", false},
                    BadRun{"--script /nonexistent/s.txt", "", 2,
                           "/nonexistent/s.txt: cannot read the script: No such file or directory", false},
                    BadRun{"--script SCRIPT --state-json", "frames 1\n\nteleport 3\n", 2,
                           "SCRIPT:3: unknown command 'teleport'", false},
                    BadRun{"--script SCRIPT", "# fine\nframes 1\nswipe diagonal\ndump\n", 2,
                           "SCRIPT:3: swipe: 'diagonal' is not left, right, up or down", false},
                    BadRun{"--script SCRIPT", "frames 2\nclick PlayButton\n", 3,
                           "SCRIPT:2: nothing active is called 'PlayButton'", true},
                    BadRun{"--script SCRIPT --state-json", "answer ok\n", 3,
                           "SCRIPT:1: answer: no info window is open", true}));

}  // namespace
}  // namespace lh
