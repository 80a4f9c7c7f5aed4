// The lanehound command line, parsed and checked before anything is opened or written: a bad
// option ends the program with a message and exit code 2 while the save is still untouched.
// Plain data plus one parse function; Main acts on the result.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/DateTime.h"

namespace lh {

struct Options {
    bool headless = false;
    std::string dataDir;                // empty: the settings store's default data dir
    std::string contentDir;             // empty: searched for (content/ContentDir.h)
    std::optional<std::uint32_t> seed;  // none: fixed seed headless, a fresh one in the window
    int fps = 60;
    std::optional<DateTime> now;  // the game's wall clock at start
    std::string scriptPath;
    std::optional<long long> frames;  // frames to run after the script
    bool stateJson = false;
    std::string screenshot;  // window only: PNG of the last frame
    // The autoplay bot plays instead of a script.
    bool autoplay = false;
    std::optional<long long> runs;         // runs to play, 0 for no end; none: 1 headless, no end in the window
    std::optional<int> reactionFrames;     // --reaction-frames N or --skill beginner|expert
};

// Exit codes of the lanehound executable.
namespace exitcode {
constexpr int kOk = 0;
constexpr int kStartup = 1;    // data dir, save or content could not be set up
constexpr int kUsage = 2;      // bad command line, unreadable or malformed script
constexpr int kScriptRun = 3;  // a script line failed while running (nothing to click)
constexpr int kAutoplayFault = 4;  // the autoplay bot found the save inconsistent, or got stuck
}  // namespace exitcode

struct OptionsResult {
    Options options;
    // Set when the program should end now: --help and --version (0, text on stdout) or a
    // usage error (2, message on stderr).
    std::optional<int> exitCode;
    std::string out;
    std::string err;
};

OptionsResult parseOptions(int argc, const char* const* argv);

}  // namespace lh
