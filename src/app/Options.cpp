/*
 * parseOptions() works in two stages. CLI11 first splits the words, storing flags and paths
 * straight in Options but numbers, the time and the skill as raw text. Each text that was given is
 * then checked and converted by hand, so ranges and messages are the program's own. Refusals go
 * through the `usage` lambda, which fills the same result that success returns, so a caller must
 * look at exitCode before using the options.
 */
#include "app/Options.h"

#include <CLI/CLI.hpp>
#include <cctype>

#include "app/Autoplay.h"

namespace lh {

namespace {

// The frame loop counts at most 1/3 s of real time per frame, so below 3 frames per second
// the game would run slower than the clock says.
constexpr int kMinFps = 3;
constexpr int kMaxFps = 1000;
constexpr long long kMaxFrames = 86'400'000;
constexpr long long kMaxRuns = 100'000'000;

// Takes digits only, so a sign, a space or a decimal point is refused and the result is never
// negative. The length cap is what prevents overflow: eighteen nines still fit in a long long.
// Leading zeros count towards the length.
std::optional<long long> parseDigits(const std::string& s, std::size_t maxLen = 18) {
    if (s.empty() || s.size() > maxLen) return std::nullopt;
    long long v = 0;
    for (char c : s) {
        // std::isdigit is undefined for negative values, which a plain char can hold for bytes
        // above 127, hence the cast.
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

}  // namespace

OptionsResult parseOptions(int argc, const char* const* argv) {
    OptionsResult r;
    // CLI11 keeps references to these fields and writes through them during parse(), so r has to
    // exist before the options are declared.
    Options& o = r.options;
    CLI::App app{"Lanehound: a dog runs an endless three-lane city road.", "lanehound"};
    app.set_help_flag("-h,--help", "Print this help and exit");
    bool version = false;
    // Kept as text so that a value like "12x" reaches the checks below and gets their message with
    // the allowed range.
    std::string seed, fps, frames, now, runs, skill, reaction;
    app.add_flag("--version", version, "Print the version and exit");
    app.add_flag("--headless", o.headless, "Run without a window or audio device (tests, scripts, bots)");
    app.add_option("--data-dir", o.dataDir, "Folder of the save and analytics files")->type_name("DIR");
    app.add_option("--content-dir", o.contentDir,
                   "Folder of the game's content files (default: LANEHOUND_CONTENT, the data folder next to "
                   "the program, then the installed share/lanehound)")
        ->type_name("DIR");
    app.add_option("--seed", seed, "Seed of the game's random generator (0 to 4294967295)")->type_name("N");
    app.add_option("--fps", fps, "Frames per second of the fixed headless frame time (default 60)")
        ->type_name("N");
    app.add_option("--now", now, "The game's local wall-clock time at start, e.g. 2024-05-01T12:00:00")
        ->type_name("ISO-8601-local-time");
    app.add_option("--script", o.scriptPath,
                   "Input script to play (checked as a whole before the first frame)")
        ->type_name("FILE");
    app.add_option("--frames", frames,
                   "Frames to run after the script (headless default: 1 without a script)")
        ->type_name("N");
    app.add_flag("--state-json", o.stateJson, "Print the game state as one JSON line at the end");
    app.add_option("--screenshot", o.screenshot, "Save a PNG of the last frame (window only)")
        ->type_name("FILE.png");
    app.add_flag("--autoplay", o.autoplay, "The bot plays: runs, the end-of-run panel, the menus and the lessons");
    app.add_option("--runs", runs, "Autoplay: runs to play, 0 for no end (default 1 headless, no end in the window)")
        ->type_name("N");
    app.add_option("--skill", skill, "Autoplay: beginner or expert (default expert)")->type_name("LEVEL");
    app.add_option("--reaction-frames", reaction,
                   "Autoplay: the bot's reaction time in frames, 0 to 120 (beginner 20, expert 6)")
        ->type_name("N");

    // Returns a copy of r, which may already hold some parsed options; the exit code tells the
    // caller to ignore them.
    auto usage = [&](const std::string& message) {
        r.exitCode = exitcode::kUsage;
        r.err = "lanehound: " + message + "\nRun with --help for more information.\n";
        return r;
    };
    // CallForHelp derives from ParseError, so it has to be caught first or --help would end as a
    // usage error.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        r.exitCode = exitcode::kOk;
        r.out = app.help();
        return r;
    } catch (const CLI::ParseError& e) {
        return usage(e.what());
    }
    // Comes before the value checks, so --version with a malformed --seed still prints the
    // version.
    if (version) {
        r.exitCode = exitcode::kOk;
        r.out = "lanehound " LH_VERSION "\n";
        return r;
    }
    // The parser hands an option the next word even when that word is the next option
    // ("--screenshot --headless" would write a file called --headless and open a window).
    const std::pair<const char*, const std::string*> paths[] = {
        {"--screenshot", &o.screenshot}, {"--script", &o.scriptPath}, {"--data-dir", &o.dataDir}};
    // Empty values pass this loop and get their own messages further down. A name like ./-x is
    // accepted because its first character is a dot.
    for (const auto& [name, value] : paths)
        if (app.count(name) && !value->empty() && (*value)[0] == '-')
            return usage(std::string(name) + ": expected a file name, not the option '" + *value +
                         "' (write a name that starts with '-' as ./" + *value + ")");
    // An option given as empty and one not given both leave an empty string; count() tells them
    // apart. Without this check an empty name would silently select the default folder.
    if (app.count("--data-dir") && o.dataDir.empty()) return usage("--data-dir: the folder name is empty");
    if (app.count("--content-dir") && o.contentDir.empty())
        return usage("--content-dir: the folder name is empty");
    if (app.count("--seed")) {
        // Ten digits can still reach 9999999999, so the range check has to come before the
        // narrowing cast: 4294967296 passes the length cap and is refused here.
        auto v = parseDigits(seed, 10);
        if (!v || *v > 0xffffffffLL)
            return usage("--seed: '" + seed + "' is not a whole number from 0 to 4294967295");
        o.seed = static_cast<std::uint32_t>(*v);
    }
    if (app.count("--fps")) {
        auto v = parseDigits(fps, 5);
        if (!v || *v < kMinFps || *v > kMaxFps)
            return usage("--fps: '" + fps + "' is not a whole number from " + std::to_string(kMinFps) +
                         " to " + std::to_string(kMaxFps));
        o.fps = static_cast<int>(*v);
    }
    if (app.count("--frames")) {
        auto v = parseDigits(frames);
        if (!v || *v > kMaxFrames)
            return usage("--frames: '" + frames + "' is not a whole number from 0 to " +
                         std::to_string(kMaxFrames));
        // A given 0 is stored as 0 and differs from an absent option: a headless run without a
        // script then steps no frame instead of one.
        o.frames = *v;
    }
    if (app.count("--now")) {
        o.now = DateTime::parseIsoLocal(now);
        if (!o.now)
            return usage("--now: '" + now +
                         "' is not a local date-time like 2024-05-01T12:00 or 2024-05-01T12:00:30 (local, no "
                         "time zone)");
    }
    if (app.count("--script") && o.scriptPath.empty()) return usage("--script: the file name is empty");
    // Decided by presence and not by value, so even --runs 0 is refused without --autoplay.
    for (const char* name : {"--runs", "--skill", "--reaction-frames"})
        if (app.count(name) && !o.autoplay) return usage(std::string(name) + " needs --autoplay");
    if (o.autoplay && !o.scriptPath.empty())
        return usage("--autoplay plays by itself: it takes no --script");
    if (app.count("--runs")) {
        auto v = parseDigits(runs);
        if (!v || *v > kMaxRuns)
            return usage("--runs: '" + runs + "' is not a whole number from 0 to " + std::to_string(kMaxRuns));
        // 0 is kept as a value of its own, so a headless bot then plays without end, while leaving
        // the option out means one run.
        o.runs = *v;
    }
    // Both options write o.reactionFrames, so without this check the one handled later would
    // silently win.
    if (app.count("--skill") && app.count("--reaction-frames"))
        return usage("--skill and --reaction-frames both set the bot's reaction time: give one");
    // The names are matched exactly, so "Expert" with a capital is refused.
    if (app.count("--skill")) {
        if (skill == "beginner")
            o.reactionFrames = AutoplayOptions::kBeginnerFrames;
        else if (skill == "expert")
            o.reactionFrames = AutoplayOptions::kExpertFrames;
        else
            return usage("--skill: '" + skill + "' is not beginner or expert");
    }
    if (app.count("--reaction-frames")) {
        // The upper limit is checked while the number is still a long long, so the cast to int
        // below cannot lose anything.
        auto v = parseDigits(reaction, 4);
        if (!v || *v > AutoplayOptions::kMaxReactionFrames)
            return usage("--reaction-frames: '" + reaction + "' is not a whole number from 0 to " +
                         std::to_string(AutoplayOptions::kMaxReactionFrames));
        o.reactionFrames = static_cast<int>(*v);
    }
    if (!o.screenshot.empty() && o.headless)
        return usage("--screenshot needs the window: a headless run draws nothing (drop --headless)");
    if (app.count("--screenshot") && o.screenshot.empty())
        return usage("--screenshot: the file name is empty");
    // exitCode is still unset here, which tells runMain() to go on.
    return r;
}

}  // namespace lh
