#include "content/Session.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "content/ContentDir.h"
#include "content/GameScene.h"
#include "platform/Analytics.h"
#include "platform/App.h"
#include "platform/Audio.h"
#include "platform/DataDirLock.h"
#include "platform/Engine.h"
#include "platform/SettingsStore.h"

namespace lh {

namespace {

namespace fs = std::filesystem;

// Creating a file is the only honest test that a folder takes writes (permissions, read-only
// mounts, quotas all show up here and nowhere else). The test file is made new (O_EXCL), never
// through a symbolic link someone left under its name, and removed again.
std::optional<std::string> checkDataDir(const std::string& dir) {
    if (dir.empty())
        return std::string("no data folder: neither XDG_DATA_HOME nor HOME is set to an absolute path (use --data-dir DIR)");
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return "cannot create the data folder " + dir + ": " + ec.message();
    if (!fs::is_directory(dir, ec)) return "the data folder " + dir + " is not a folder";
    const std::string base = dir + "/.write-test-" + std::to_string(::getpid());
    std::string probe;
    int fd = -1;
    for (int n = 0; n < 100 && fd < 0; ++n) {
        probe = n == 0 ? base : base + "-" + std::to_string(n);
        fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0)
        return "cannot write to the data folder " + dir + ": " + std::strerror(errno) +
               " (the save in it is left as it is)";
    const bool written = ::write(fd, "ok", 2) == 2;
    const int writeErr = errno;
    const bool closed = ::close(fd) == 0;
    ::unlink(probe.c_str());
    if (!written || !closed)
        return "cannot write to the data folder " + dir + ": " + std::strerror(written ? errno : writeErr) +
               " (the save in it is left as it is)";
    return std::nullopt;
}

}  // namespace

GameSession::GameSession(SessionConfig config) : m_config(std::move(config)) {
    if (m_config.fps <= 0) m_config.fps = 60;
    EngineConfig ec;
    ec.seed = m_config.seed;
    m_engine = std::make_unique<Engine>(ec);
}

GameSession::~GameSession() {
    // Changes the save could not take during play get one last try; what still fails is said.
    if (!m_engine || !m_started) return;
    SettingsStore& store = m_engine->settings();
    if (store.retryNow()) return;
    std::string keys;
    for (const std::string& k : store.unsavedKeys()) keys += (keys.empty() ? "" : ", ") + k;
    std::fprintf(stderr, "lanehound: these changes could not be saved (%s): %s\n", store.lastError().c_str(),
                 keys.c_str());
}

std::optional<std::string> GameSession::start() {
    Engine& e = *m_engine;
    m_dataDir = m_config.dataDir.empty() ? SettingsStore::defaultDataDir() : m_config.dataDir;
    if (auto err = checkDataDir(m_dataDir)) return err;

    // One copy of the game per data folder: a second one would overwrite the first one's saves.
    std::string message;
    m_lock = DataDirLock::acquire(m_dataDir, message);
    if (!m_lock) return message;

    SettingsStore::OpenResult opened = SettingsStore::openDir(m_dataDir);
    if (!opened.store) return opened.message.empty() ? "cannot open the save in " + m_dataDir : opened.message;
    if (!opened.message.empty()) {
        // A recovered or unwritable save is worth telling the player about even in a window.
        std::fprintf(stderr, "lanehound: %s\n", opened.message.c_str());
        e.log().write(opened.message);
    }
    e.setSettingsStore(std::move(opened.store));
    m_started = true;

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
    ContentSearch found = findContentDir(m_config.contentDir);
    if (!found.dir) return found.error();
    m_contentDir = *found.dir;
    if (!buildGameScene(e, m_contentDir, error))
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
