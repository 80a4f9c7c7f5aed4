// The lanehound executable as tools outside the game run it: a scratch folder per test, the
// program started with its output caught, and the state lines it printed read back.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/SettingsStore.h"

namespace lh::test {

inline std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The state dumps among a program's output lines; messages (a recovered save) may stand between.
inline std::vector<nlohmann::json> stateLines(const std::string& text) {
    std::vector<nlohmann::json> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] == '{') out.push_back(nlohmann::json::parse(line));
    return out;
}

struct ProcessResult {
    int code = -1;  // the exit code, -1 when a signal ended the program
    std::string out;
    std::string err;
    std::vector<nlohmann::json> states() const { return stateLines(out); }
};

// Runs `command` through the shell with stdin closed; stdout and stderr go to files in `scratch`.
inline ProcessResult runCommand(const std::string& command, const std::filesystem::path& scratch) {
    const std::filesystem::path out = scratch / "stdout", err = scratch / "stderr";
    const std::string full = command + " >" + out.string() + " 2>" + err.string() + " </dev/null";
    const int status = std::system(full.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(out), readFile(err)};
}

// The built program with `args`.
inline ProcessResult runLanehound(const std::string& args, const std::filesystem::path& scratch) {
    return runCommand(std::string(LH_BINARY_DIR "/lanehound ") + args, scratch);
}

// A committed script of tests/scripts played headless on the save in `data`; `extra` adds
// options (a seed, a clock, --state-json).
inline ProcessResult playScript(const char* script, const std::filesystem::path& data,
                                const std::filesystem::path& scratch, const std::string& extra = "") {
    return runLanehound("--headless --data-dir " + data.string() + " " + extra + " --script " LH_SOURCE_DIR
                        "/tests/scripts/" + script,
                        scratch);
}

// A returning player's save: every lesson done, so that every screen is open.
inline void markLessonsDone(SettingsStore& save) {
    for (const char* key : {"Tutorial.MovementIsComplete", "Tutorial.CrossroadIsComplete",
                            "Tutorial.CyberboxIsComplete", "Tutorial.BuyTutorialIsComplete",
                            "Tutorial.ShootTutorialIsComplete"})
        save.setInt(key, 1);
}

// A fixture with a fresh folder of its own, removed with all it holds after the test.
class ScratchTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::path(::testing::TempDir()) / "lh_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_tmp = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(m_tmp, ec);
    }
    std::filesystem::path m_tmp;
};

}  // namespace lh::test
