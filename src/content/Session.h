// The game session shared by the window and the headless runner: one engine with its save,
// analytics file, wall clock and seed, and the game scene built from the content data.
// start() sets it up once, in an order that writes nothing before the data folder is known good;
// then the caller ticks the engine (step() for the fixed headless frame).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/DateTime.h"

namespace lh {

class DataDirLock;
class Engine;

struct SessionConfig {
    std::string dataDir;     // empty: SettingsStore::defaultDataDir()
    std::string contentDir;  // --content-dir; empty: searched for (content/ContentDir.h)
    std::uint32_t seed = 1;
    int fps = 60;  // fixed frame rate of step()
    // The wall clock at start, local time. Headless, the clock is then pinned and moves only with
    // the frames (and `clock +S`), so a scripted run reads the same dates every time.
    std::optional<DateTime> now;  // none: the system's local time
    bool headless = true;
};

class GameSession {
public:
    explicit GameSession(SessionConfig config);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Creates and checks the data folder, takes its lock (one running copy per folder), opens the
    // save there (a damaged one is moved aside, one that cannot be written is played from memory;
    // both reported on stderr and in the debug log), points analytics at <data dir>/analytics.jsonl,
    // sets the clock and the seed, then builds the scene. Returns a message on failure; the
    // program should then exit non-zero without running a frame.
    std::optional<std::string> start();

    Engine& engine() { return *m_engine; }
    const SessionConfig& config() const { return m_config; }
    const std::string& dataDir() const { return m_dataDir; }
    // The content folder in use, once start() has found it.
    const std::string& contentDir() const { return m_contentDir; }
    float frameSeconds() const { return 1.0f / static_cast<float>(m_config.fps); }

    // One headless frame: a tick of 1/fps seconds, then the mixer renders that frame's audio so
    // that the audio clock keeps pace with the game.
    void step();

    bool quitRequested() const;

private:
    SessionConfig m_config;
    std::string m_dataDir;
    std::unique_ptr<DataDirLock> m_lock;  // held while the session lives
    std::string m_contentDir;
    std::unique_ptr<Engine> m_engine;
    bool m_started = false;  // the save is open
};

}  // namespace lh
