// An input script for the runner: one command a line, parsed and checked as a whole before the
// first frame runs, so that a typo late in a long script costs nothing. Plain data; the
// ScriptPlayer executes it. Errors read "FILE:LINE: message".
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lh {

struct ScriptCommand {
    enum class Kind {
        Wait,
        Frames,
        Click,
        PointerDown,
        PointerMove,
        PointerUp,
        Swipe,
        Tap,
        Key,
        Pad,
        Answer,
        Ad,
        Clock,
        Dump
    };
    enum class Direction { Left, Right, Up, Down };
    enum class Answer { Red, Green, Ok };
    enum class AdOutcome { Finished, Skipped, Failed, Unavailable };

    Kind kind = Kind::Dump;
    int line = 0;         // 1-based line in the script file
    double seconds = 0;   // wait, clock
    long long count = 0;  // frames
    float x = 0, y = 0;   // pointer, screen pixels with y upward
    std::string name;     // click: object name; key: lower-case key name; pad: button, connect, disconnect
    Direction direction = Direction::Left;
    Answer answer = Answer::Ok;
    AdOutcome ad = AdOutcome::Finished;
};

struct ScriptParseResult;

class Script {
public:
    using ParseResult = ScriptParseResult;

    // `fileName` only labels the messages.
    static ParseResult parse(std::string_view text, const std::string& fileName);
    // Reads and parses a file; an unreadable file is an error of the same shape ("FILE: ...").
    static ParseResult load(const std::string& path);

    // Key names the `key` command accepts (lower case): escape, space, enter, tab, backspace,
    // shift, pause, the arrows, a-z, 0-9, f1-f12, and any of them held with shift ("shift+tab").
    static bool isKeyName(std::string_view name);

    const std::string& fileName() const { return m_fileName; }
    const std::vector<ScriptCommand>& commands() const { return m_commands; }

    // "FILE:LINE: message", the one shape of every script error, also at run time.
    static std::string where(const std::string& fileName, int line, std::string_view message);
    // A word of the script as a message shows it: in single quotes, control bytes as \xNN, cut
    // after kMaxQuotedBytes.
    static std::string quote(std::string_view word);
    static constexpr std::size_t kMaxQuotedBytes = 40;
    // The largest script load() reads; a longer one is refused before anything runs.
    static constexpr std::size_t kMaxBytes = 4 * 1024 * 1024;

private:
    std::string m_fileName;
    std::vector<ScriptCommand> m_commands;
};

struct ScriptParseResult {
    std::optional<Script> script;
    std::string error;  // "FILE:LINE: message" when there is no script
};

}  // namespace lh
