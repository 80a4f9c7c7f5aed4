/*
 * Turns the command line into a windowed run, a headless bot run or a headless script run.
 * runMain() parses the options, loads the script, settles whether the run is headless and only
 * then builds the session, because the default seed depends on that choice. The window path drives
 * bot, script and frame countdown from one per-frame callback, while the headless paths hand over
 * to HeadlessRunner.
 */
#include "app/Main.h"

#include <iostream>
#include <random>

#include "app/Autoplay.h"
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
// With 0 here runInWindow() is not compiled and runMain() forces a headless run.
#define LH_WINDOW 0
#endif

namespace lh {

namespace {

AutoplayOptions autoplayOptions(const Options& o, const GameSession& session, bool headless) {
    AutoplayOptions a;
    // Headless, one run unless asked; the window's demo plays on until it is closed.
    a.runs = o.runs.value_or(headless ? 1 : 0);
    a.reactionFrames = o.reactionFrames.value_or(AutoplayOptions::kExpertFrames);
    // The bot's own choices follow the game's seed, so one --seed replays a whole session.
    a.seed = session.config().seed ^ 0x9e3779b9u;
    a.videos = headless;
    a.contentDir = session.config().contentDir;
    return a;
}

#if LH_WINDOW
int runInWindow(GameSession& session, const Options& o, const Script* script) {
    WindowOptions window;
    window.screenshotPath = o.screenshot;
    // Player and bot live outside the callback, which captures them by reference, because their
    // errors and faults are still read after the window closes.
    std::optional<ScriptPlayer> player;
    if (script) player.emplace(*script, std::cout);
    std::optional<Autoplay> bot;
    if (o.autoplay) {
        bot.emplace(autoplayOptions(o, session, false), std::cout);
        if (!bot->ready()) {
            std::cerr << "lanehound: " << bot->error() << '\n';
            return exitcode::kStartup;
        }
    }
    // After the script, a window with something to save (or a frame count) closes on its own;
    // otherwise the player plays on.
    const bool closeAfter = !o.screenshot.empty() || o.frames.has_value() || (o.autoplay && o.runs.has_value());
    // Stays 0 without --frames, so a script with only a screenshot to save closes at the first
    // callback after its last line.
    long long framesLeft = o.frames.value_or(0);
    bool scriptFailed = false;
    bool botDone = false;
    // Returning true asks for another frame, false closes the window. parseOptions() refuses a
    // script together with autoplay, so at most one of bot and player exists.
    const int rc = runWindowed(session, window, [&](Engine& engine) {
        if (bot && !botDone) {
            if (bot->beforeFrame(engine)) return true;
            // Remembered so that the bot is not asked again and its summary is printed once.
            botDone = true;
            bot->printSummary();
        }
        if (player && !player->finished() && !player->failed()) {
            if (player->beforeFrame(engine)) return true;
            if (player->failed()) {
                scriptFailed = true;
                return false;
            }
        }
        if (!closeAfter) return true;
        // With --frames 2 the next two callbacks return true and the third returns false.
        return framesLeft-- > 0;
    });
    if (scriptFailed) {
        std::cerr << player->error() << '\n';
        return exitcode::kScriptRun;
    }
    // The window was closed while the bot was still playing, so the callback has not printed the
    // summary.
    if (bot && !botDone) bot->printSummary();
    if (bot)
        for (const std::string& fault : bot->faults()) std::cerr << "lanehound: autoplay: " << fault << '\n';
    if (o.stateJson) std::cout << StateDump::line(session.engine()) << '\n' << std::flush;
    // A fault replaces only a good result; a failure of the window itself keeps its own code.
    if (bot && !bot->faults().empty() && rc == exitcode::kOk) return exitcode::kAutoplayFault;
    return rc;
}
#endif

}  // namespace

int runMain(int argc, char** argv) {
    OptionsResult parsed = parseOptions(argc, argv);
    // Also set for --help and --version, so this exit covers success as well as errors.
    if (parsed.exitCode) {
        std::cout << parsed.out;
        std::cerr << parsed.err;
        return *parsed.exitCode;
    }
    const Options& o = parsed.options;

    // The players receive a pointer into this optional, so it has to stay alive until the run
    // returns.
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
    // The config is moved away here; later reads go through session.config().
    GameSession session(std::move(config));
    if (auto error = session.start()) {
        std::cerr << "lanehound: " << *error << '\n';
        return exitcode::kStartup;
    }

#if LH_WINDOW
    if (!headless) return runInWindow(session, o, script ? &*script : nullptr);
#endif
    HeadlessRunner runner(session, std::cout, std::cerr);
    if (o.autoplay) {
        Autoplay bot(autoplayOptions(o, session, true), std::cout);
        if (!bot.ready()) {
            std::cerr << "lanehound: " << bot.error() << '\n';
            return exitcode::kStartup;
        }
        return runner.run(bot, o.frames, o.stateJson);
    }
    return runner.run(script ? &*script : nullptr, o.frames, o.stateJson);
}

}  // namespace lh
