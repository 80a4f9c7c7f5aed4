#include "app/Main.h"

#include <iostream>
#include <random>

#include "app/HeadlessRunner.h"
#include "app/Options.h"
#include "app/Script.h"
#include "app/ScriptPlayer.h"
#include "app/StateDump.h"
#include "content/Session.h"
#include "platform/Engine.h"

#if LH_HAS_FRONTEND && __has_include("frontend/Frontend.h")
#include "frontend/Frontend.h"
#define LH_WINDOW 1
#else
#define LH_WINDOW 0
#endif

namespace lh {

namespace {

#if LH_WINDOW
int runInWindow(GameSession& session, const Options& o, const Script* script) {
    WindowOptions window;
    window.screenshotPath = o.screenshot;
    std::optional<ScriptPlayer> player;
    if (script) player.emplace(*script, std::cout);
    // After the script, a window with something to save (or a frame count) closes on its own;
    // otherwise the player plays on.
    const bool closeAfter = !o.screenshot.empty() || o.frames.has_value();
    long long framesLeft = o.frames.value_or(0);
    bool scriptFailed = false;
    const int rc = runWindowed(session, window, [&](Engine& engine) {
        if (player && !player->finished() && !player->failed()) {
            if (player->beforeFrame(engine)) return true;
            if (player->failed()) {
                scriptFailed = true;
                return false;
            }
        }
        if (!closeAfter) return true;
        return framesLeft-- > 0;
    });
    if (scriptFailed) {
        std::cerr << player->error() << '\n';
        return exitcode::kScriptRun;
    }
    if (o.stateJson) std::cout << StateDump::line(session.engine()) << '\n' << std::flush;
    return rc;
}
#endif

}  // namespace

int runMain(int argc, char** argv) {
    OptionsResult parsed = parseOptions(argc, argv);
    if (parsed.exitCode) {
        std::cout << parsed.out;
        std::cerr << parsed.err;
        return *parsed.exitCode;
    }
    const Options& o = parsed.options;

    std::optional<Script> script;
    if (!o.scriptPath.empty()) {
        ScriptParseResult loaded = Script::load(o.scriptPath);
        if (!loaded.script) {
            std::cerr << loaded.error << '\n';
            return exitcode::kUsage;
        }
        script = std::move(loaded.script);
    }

    bool headless = o.headless;
#if !LH_WINDOW
    if (!headless) {
        std::cerr << "lanehound: the window is not available in this build yet; running headless\n";
        headless = true;
    }
#endif

    SessionConfig config;
    config.dataDir = o.dataDir;
    config.contentDir = o.contentDir;
    // Headless runs are reproducible by default; a played game gets a fresh road each launch.
    config.seed = o.seed ? *o.seed : (headless ? 1u : std::random_device{}());
    config.fps = o.fps;
    config.now = o.now;
    config.headless = headless;
    GameSession session(std::move(config));
    if (auto error = session.start()) {
        std::cerr << "lanehound: " << *error << '\n';
        return exitcode::kStartup;
    }

#if LH_WINDOW
    if (!headless) return runInWindow(session, o, script ? &*script : nullptr);
#endif
    return HeadlessRunner(session, std::cout, std::cerr)
        .run(script ? &*script : nullptr, o.frames, o.stateJson);
}

}  // namespace lh
