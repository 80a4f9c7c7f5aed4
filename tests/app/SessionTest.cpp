// The game session's start-up as the window and the runner share it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "content/Session.h"
#include "platform/Analytics.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/SettingsStore.h"

namespace lh {
namespace {

namespace fs = std::filesystem;

class Session : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::path(testing::TempDir()) / "lh_session_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_tmp = pattern;
    }
    void TearDown() override { fs::remove_all(m_tmp); }
    fs::path m_tmp;
};

TEST_F(Session, MissingContentStopsTheStartBeforeTheGameSavesAnything) {
    fs::create_directories(m_tmp / "content");
    SessionConfig config;
    config.dataDir = (m_tmp / "data").string();
    config.contentDir = (m_tmp / "content").string();
    GameSession session(config);
    std::optional<std::string> error = session.start();
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("dogs.json"), std::string::npos) << *error;
    EXPECT_TRUE(session.engine().settings().keys().empty());
}

TEST_F(Session, StartPointsTheSaveAndAnalyticsIntoTheDataFolderAndFramesMoveTheAudioClock) {
    SessionConfig config;
    config.dataDir = (m_tmp / "data").string();
    GameSession session(config);
    ASSERT_FALSE(session.start());
    EXPECT_EQ(session.engine().settings().path(), (m_tmp / "data" / "save.db").string());
    EXPECT_EQ(session.engine().analytics().outputPath(), (m_tmp / "data" / "analytics.jsonl").string());
    // A headless frame also renders its audio, so sounds scheduled on the audio clock end.
    for (int i = 0; i < 60; ++i) session.step();
    EXPECT_EQ(session.engine().time().frameCount(), 60u);
    EXPECT_NEAR(session.engine().audio().dspTime(), 1.0, 1.0 / AudioMixer::kSampleRate);
}

}  // namespace
}  // namespace lh
