#include "content/Session.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "content/GameScene.h"
#include "platform/Analytics.h"
#include "platform/App.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/SettingsStore.h"

namespace lh {

namespace {

namespace fs = std::filesystem;

// Creating a file is the only honest test that a folder takes writes (permissions, read-only
// mounts, quotas all show up here and nowhere else).
std::optional<std::string> checkDataDir(const std::string& dir) {
    if (dir.empty())
        return std::string("no data folder: neither XDG_DATA_HOME nor HOME is set (use --data-dir DIR)");
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return "cannot create the data folder " + dir + ": " + ec.message();
    if (!fs::is_directory(dir, ec)) return "the data folder " + dir + " is not a folder";
    const std::string probe = dir + "/.write-test-" + std::to_string(::getpid());
    std::FILE* f = std::fopen(probe.c_str(), "wb");
    if (!f) return "cannot write to the data folder " + dir + ": " + std::strerror(errno);
    const bool written = std::fputs("ok", f) >= 0;
    const bool closed = std::fclose(f) == 0;
    std::remove(probe.c_str());
    if (!written || !closed) return "cannot write to the data folder " + dir + ": " + std::strerror(errno);
    return std::nullopt;
}

}  // namespace

GameSession::GameSession(SessionConfig config) : m_config(std::move(config)) {
    if (m_config.fps <= 0) m_config.fps = 60;
    EngineConfig ec;
    ec.seed = m_config.seed;
    m_engine = std::make_unique<Engine>(ec);
}

GameSession::~GameSession() = default;

std::optional<std::string> GameSession::start() {
    Engine& e = *m_engine;
    m_dataDir = m_config.dataDir.empty() ? SettingsStore::defaultDataDir() : m_config.dataDir;
    if (auto err = checkDataDir(m_dataDir)) return err;

    std::string message;
    auto store = SettingsStore::open(m_dataDir, message);
    if (!store) return message.empty() ? "cannot open the save in " + m_dataDir : message;
    if (!message.empty()) {
        // A recovered save is worth telling the player about even in a window.
        std::fprintf(stderr, "lanehound: %s\n", message.c_str());
        e.log().write(message);
    }
    e.setSettingsStore(std::move(store));

    const std::string analyticsPath = m_dataDir + "/analytics.jsonl";
    if (!e.analytics().setOutputPath(analyticsPath)) {
        // Losing analytics lines is no reason to keep the player from the game.
        const std::string warning = "cannot append to " + analyticsPath + "; analytics events stay in memory";
        std::fprintf(stderr, "lanehound: %s\n", warning.c_str());
        e.log().write(warning);
    }
    // Only a windowed run hands addresses to the desktop's opener; headless runs record them.
    e.app().setLaunchUrls(!m_config.headless);

    if (m_config.now) {
        if (m_config.headless)
            e.clock().pin(*m_config.now);
        else
            e.clock().setNow(*m_config.now);
    }
    e.random().seed(m_config.seed);

    std::string error;
    const std::string content = m_config.contentDir.empty() ? defaultContentDir() : m_config.contentDir;
    if (!buildGameScene(e, content, error))
        return error.empty() ? "the game scene could not be built" : error;
    return std::nullopt;
}

void GameSession::step() {
    const float dt = frameSeconds();
    m_engine->tick(dt);
    m_engine->audio().advance(dt);
    if (m_engine->clock().pinned()) m_engine->clock().advanceSeconds(dt);
}

bool GameSession::quitRequested() const {
    return m_engine->app().quitRequested();
}

}  // namespace lh
