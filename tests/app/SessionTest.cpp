// The game session's start-up as the window and the runner share it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

#include "GameProcess.h"
#include "content/Session.h"
#include "platform/Analytics.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/SettingsStore.h"

namespace lh {
namespace {

namespace fs = std::filesystem;

using Session = test::ScratchTest;

TEST_F(Session, MissingContentStopsTheStartBeforeTheGameSavesAnything) {
    // The content folder exists but is empty, so the error has to come from the missing dogs.json
    // and not from a missing folder.
    fs::create_directories(m_tmp / "content");
    SessionConfig config;
    config.dataDir = (m_tmp / "data").string();
    config.contentDir = (m_tmp / "content").string();
    GameSession session(config);
    std::optional<std::string> error = session.start();
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("dogs.json"), std::string::npos) << *error;
    // The engine can still be asked after a failed start, and an empty key list shows that nothing
    // was stored before the content check ended it.
    EXPECT_TRUE(session.engine().settings().keys().empty());
}

TEST_F(Session, StartPointsTheSaveAndAnalyticsIntoTheDataFolderAndFramesMoveTheAudioClock) {
    SessionConfig config;
    config.dataDir = (m_tmp / "data").string();
    GameSession session(config);
    // start() returns an error text or nothing, so a false result here means the session is
    // running.
    ASSERT_FALSE(session.start());
    EXPECT_EQ(session.engine().settings().path(), (m_tmp / "data" / "save.db").string());
    EXPECT_EQ(session.engine().analytics().outputPath(), (m_tmp / "data" / "analytics.jsonl").string());
    // A headless frame also renders its audio, so sounds scheduled on the audio clock end.
    for (int i = 0; i < 60; ++i) session.step();
    EXPECT_EQ(session.engine().time().frameCount(), 60u);
    // Sixty frames must add up to one second of audio, that is 1/60 s each; the tolerance is the
    // length of a single sample.
    EXPECT_NEAR(session.engine().audio().dspTime(), 1.0, 1.0 / AudioMixer::kSampleRate);
}

TEST_F(Session, ASecondCopyOnTheSameDataFolderIsRefusedUntilTheFirstEnds) {
    SessionConfig config;
    config.dataDir = (m_tmp / "data").string();
    // Held by pointer so that the first session can be ended in the middle of the test, before the
    // third one starts.
    auto first = std::make_unique<GameSession>(config);
    ASSERT_FALSE(first->start());
    first->engine().settings().setInt("Settings.Coins", 40);
    {
        // The inner scope destroys the refused session before the first is read again, so its
        // destructor is covered by the untouched-coins check too.
        GameSession second(config);
        std::optional<std::string> error = second.start();
        ASSERT_TRUE(error);
        EXPECT_NE(error->find("another copy of Lanehound is already running with the data folder " + config.dataDir),
                  std::string::npos)
            << *error;
        // Both sessions live in this test process, so the holder named in the error is our own
        // process id.
        EXPECT_NE(error->find("(process " + std::to_string(::getpid()) + ")"), std::string::npos) << *error;
    }
    EXPECT_EQ(first->engine().settings().getInt("Settings.Coins"), 40) << "the refused copy touched nothing";
    // Ending the first session must both free the folder and leave the 40 coins on disk, because
    // the third session reads them back from there.
    first.reset();
    GameSession third(config);
    ASSERT_FALSE(third.start());
    EXPECT_EQ(third.engine().settings().getInt("Settings.Coins"), 40);
}

// The folder's write test makes a file of its own and removes it; a link left under its name
// is never followed, so the file it points to is never written or truncated.
TEST_F(Session, TheWriteTestNeverFollowsALinkAndLeavesNothingBehind) {
    const fs::path data = m_tmp / "data";
    fs::create_directories(data);
    const fs::path victim = m_tmp / "victim.txt";
    { std::ofstream(victim) << "keep me"; }
    // The link is only in the way if this name matches the one the session picks for this process;
    // with a different name the test would pass without trying anything.
    const fs::path planted = data / (".write-test-" + std::to_string(::getpid()));
    fs::create_symlink(victim, planted);
    SessionConfig config;
    config.dataDir = data.string();
    GameSession session(config);
    ASSERT_FALSE(session.start());
    std::ifstream in(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep me");
    for (const auto& e : fs::directory_iterator(data)) {
        const std::string name = e.path().filename().string();
        // rfind limited to position 0 is a prefix test. The planted link itself may stay, but any
        // other entry with this prefix fails.
        if (name.rfind(".write-test-", 0) == 0) {
            EXPECT_EQ(e.path(), planted) << "a test file was left: " << name;
        }
    }
}

TEST_F(Session, WithoutHomeOrXdgDataHomeThereIsAnErrorAndNoFolderIsMade) {
    const char* oldHome = std::getenv("HOME");
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // The values are copied because the pointers from getenv may not outlive the unsetenv calls;
    // the pointers are later compared with null only, to tell unset from empty.
    const std::string home = oldHome ? oldHome : "", xdg = oldXdg ? oldXdg : "";
    unsetenv("HOME");
    unsetenv("XDG_DATA_HOME");
    const fs::path cwd = fs::current_path();
    // A fallback to a relative path would land in the scratch folder, where the emptiness check at
    // the end sees it.
    fs::current_path(m_tmp);
    GameSession session(SessionConfig{});
    std::optional<std::string> error = session.start();
    // Folder and variables are put back before the first ASSERT, which would return early and
    // leave later tests in this process with the changed surroundings.
    fs::current_path(cwd);
    if (oldHome) setenv("HOME", home.c_str(), 1);
    if (oldXdg) setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("neither XDG_DATA_HOME nor HOME"), std::string::npos) << *error;
    EXPECT_TRUE(fs::is_empty(m_tmp)) << "nothing is written to the current folder";
}

}  // namespace
}  // namespace lh
