/*
 * Turns script text into a list of commands, or into one error message and no script at all.
 * load() checks and reads a file and passes its text to parse(), which cuts it into lines, drops
 * comments and blank lines, and gives each remaining line to a fresh LineParser. The first word of
 * a line, in any letter case, picks the branch that fills one ScriptCommand, and the first failure
 * ends the whole parse. Words stay views into the caller's text, so whatever a command keeps is
 * copied into it.
 */
#include "app/Script.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/Input.h"

namespace lh {

namespace {

// A script runs at most this many frames per command: a day at 1000 frames per second. Larger
// counts are typos, and would overflow the frame arithmetic besides.
constexpr long long kMaxFrames = 86'400'000;
// 31,622,400 seconds, or 366 days: the upper bound for both `wait` and `clock`, since both go
// through LineParser::seconds().
constexpr double kMaxSeconds = 86'400.0 * 366;

// Returns a view into the same text, empty when the text is all blanks. The casts matter: isspace
// on a negative char, such as a UTF-8 byte where char is signed, is undefined.
std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// The words are views into `s`, never empty, and valid only as long as its text. Blanks are judged
// by isspace as in trim(), so trimmed text that isn't empty yields at least one word.
std::vector<std::string_view> splitWords(std::string_view s) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        std::size_t start = i;
        while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        // Trailing blanks leave `i` at the end with nothing after `start`; the test keeps that
        // from adding an empty word.
        if (i > start) words.push_back(s.substr(start, i - start));
    }
    return words;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Decimal number, whole word; no nan, inf or hex (strtod would take them).
std::optional<double> parseNumber(std::string_view word) {
    // The empty word must go here: strtod would consume nothing, `end` would equal the buffer's
    // end, and the word would pass as 0.
    if (word.empty() || word.size() > 64) return std::nullopt;
    for (char c : word)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' ||
              c == 'E'))
            return std::nullopt;
    // strtod needs a terminating NUL, which a view into the script doesn't have.
    std::string buf(word);
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(buf.c_str(), &end);
    // The character filter still lets "1-2" or "1e" through; strtod stops early on those, so `end`
    // falls short of the last byte. ERANGE catches "1e999".
    if (end != buf.c_str() + buf.size() || errno == ERANGE || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Digits only, so no sign and never a negative result. Eighteen digits reach at most
// 999,999,999,999,999,999, which fits a long long, so the loop can't overflow; leading zeros count
// towards the eighteen.
std::optional<long long> parseCount(std::string_view word) {
    if (word.empty() || word.size() > 18) return std::nullopt;
    long long v = 0;
    for (char c : word) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

// Parses one line and is then dropped. `file` refers to the caller's string, which must outlive
// the parser; `error` is meaningful only after parse() has returned false.
struct LineParser {
    const std::string& file;
    int line;
    std::string error;

    // Returns false so that a check can record its message and leave in one statement.
    bool fail(std::string message) {
        error = Script::where(file, line, message);
        return false;
    }

    // `n` excludes the command word, which is w[0]. `w` must not be empty, or the unsigned size()
    // - 1 would wrap round.
    bool expectArgs(std::string_view cmd, const std::vector<std::string_view>& w, std::size_t n,
                    std::string_view usage) {
        if (w.size() - 1 == n) return true;
        std::string what = w.size() - 1 < n ? "missing argument" : "too many arguments";
        return fail(what + " to " + std::string(cmd) + " (usage: " + std::string(usage) + ")");
    }

    // `out` is written only on success. "0" is accepted, "-1" is not.
    bool seconds(std::string_view word, std::string_view cmd, double& out) {
        auto v = parseNumber(word);
        if (!v || *v < 0 || *v > kMaxSeconds)
            return fail(std::string(cmd) + ": " + Script::quote(word) +
                        " is not a number of seconds (0 or more)");
        out = *v;
        return true;
    }

    // `text` must hold at least one word, because words[0] is read unchecked; Script::parse skips
    // blank lines before calling. On false `cmd` may be half filled and must be thrown away.
    bool parse(std::string_view text, ScriptCommand& cmd) {
        cmd.line = line;
        auto words = splitWords(text);
        const std::string name = lower(words[0]);
        using K = ScriptCommand::Kind;
        if (name == "wait") {
            cmd.kind = K::Wait;
            // The && order matters: words[1] exists only once expectArgs has agreed.
            return expectArgs(name, words, 1, "wait SECONDS") && seconds(words[1], name, cmd.seconds);
        }
        if (name == "frames") {
            cmd.kind = K::Frames;
            if (!expectArgs(name, words, 1, "frames N")) return false;
            auto n = parseCount(words[1]);
            // parseCount alone would let through counts of up to eighteen digits, so the range is
            // checked here.
            if (!n || *n > kMaxFrames)
                return fail("frames: " + Script::quote(words[1]) + " is not a frame count (0 to " +
                            std::to_string(kMaxFrames) + ")");
            cmd.count = *n;
            return true;
        }
        if (name == "click") {
            cmd.kind = K::Click;
            // The name is the rest of the line: object names may hold spaces.
            if (words.size() < 2) return fail("missing argument to click (usage: click NAME)");
            // The name is cut from the text instead of rejoined from the words, so its letter case
            // and inner runs of blanks survive: "Click  Big  Door" leaves "  Big  Door", stored as
            // "Big  Door". Trimming first puts the command word at the very front, where
            // remove_prefix expects it.
            std::string_view rest = trim(text);
            rest.remove_prefix(words[0].size());
            cmd.name = std::string(trim(rest));
            return true;
        }
        if (name == "pointer") {
            if (words.size() < 2)
                return fail("missing argument to pointer (usage: pointer down|move|up X Y)");
            const std::string phase = lower(words[1]);
            if (phase == "down")
                cmd.kind = K::PointerDown;
            else if (phase == "move")
                cmd.kind = K::PointerMove;
            else if (phase == "up")
                cmd.kind = K::PointerUp;
            else
                return fail("pointer: " + Script::quote(words[1]) + " is not down, move or up");
            // Counted after the phase is known, so that the usage text can name it: "pointer down
            // 5" has three words and reports a missing argument to "pointer down X Y".
            if (words.size() != 4)
                return fail(std::string(words.size() < 4 ? "missing argument" : "too many arguments") +
                            " to pointer (usage: pointer " + phase + " X Y)");
            auto x = parseNumber(words[2]);
            auto y = parseNumber(words[3]);
            // With both coordinates bad, the message quotes the first.
            if (!x || !y)
                return fail("pointer: " + Script::quote(!x ? words[2] : words[3]) +
                            " is not a pixel coordinate");
            cmd.x = static_cast<float>(*x);
            cmd.y = static_cast<float>(*y);
            return true;
        }
        if (name == "swipe") {
            cmd.kind = K::Swipe;
            if (!expectArgs(name, words, 1, "swipe left|right|up|down")) return false;
            const std::string dir = lower(words[1]);
            using D = ScriptCommand::Direction;
            if (dir == "left")
                cmd.direction = D::Left;
            else if (dir == "right")
                cmd.direction = D::Right;
            else if (dir == "up")
                cmd.direction = D::Up;
            else if (dir == "down")
                cmd.direction = D::Down;
            else
                return fail("swipe: " + Script::quote(words[1]) + " is not left, right, up or down");
            return true;
        }
        if (name == "tap") {
            cmd.kind = K::Tap;
            return expectArgs(name, words, 0, "tap");
        }
        if (name == "key") {
            cmd.kind = K::Key;
            if (!expectArgs(name, words, 1, "key NAME")) return false;
            // Stored in lower case, because isKeyName() knows only lower-case names and the player
            // looks for a lower-case "shift+" at the front. The message below still quotes the
            // word as typed.
            cmd.name = lower(words[1]);
            if (!Script::isKeyName(cmd.name))
                return fail("key: unknown key name " + Script::quote(words[1]) +
                            " (escape, space, enter, tab, backspace, shift, pause, left, right, up, down, "
                            "a-z, 0-9, f1-f12, shift+KEY)");
            return true;
        }
        if (name == "pad") {
            cmd.kind = K::Pad;
            if (!expectArgs(name, words, 1, "pad BUTTON")) return false;
            cmd.name = lower(words[1]);
            // "connect" and "disconnect" are not buttons: the player turns them into a change of
            // the pad's connection, while a button becomes a press and a release.
            if (cmd.name != "connect" && cmd.name != "disconnect" && !Input::isPadButton(cmd.name))
                return fail("pad: unknown button " + Script::quote(words[1]) +
                            " (a, b, x, y, back, start, guide, lb, rb, up, down, left, right, stickleft, "
                            "stickright, stickup, stickdown, connect, disconnect)");
            return true;
        }
        if (name == "answer") {
            cmd.kind = K::Answer;
            if (!expectArgs(name, words, 1, "answer red|green|ok")) return false;
            const std::string which = lower(words[1]);
            using A = ScriptCommand::Answer;
            if (which == "red")
                cmd.answer = A::Red;
            else if (which == "green")
                cmd.answer = A::Green;
            else if (which == "ok")
                cmd.answer = A::Ok;
            else
                return fail("answer: " + Script::quote(words[1]) + " is not red, green or ok");
            return true;
        }
        if (name == "ad") {
            cmd.kind = K::Ad;
            if (!expectArgs(name, words, 1, "ad finished|skipped|failed|unavailable")) return false;
            const std::string how = lower(words[1]);
            using O = ScriptCommand::AdOutcome;
            if (how == "finished")
                cmd.ad = O::Finished;
            else if (how == "skipped")
                cmd.ad = O::Skipped;
            else if (how == "failed")
                cmd.ad = O::Failed;
            else if (how == "unavailable")
                cmd.ad = O::Unavailable;
            else
                return fail("ad: " + Script::quote(words[1]) +
                            " is not finished, skipped, failed or unavailable");
            return true;
        }
        if (name == "clock") {
            cmd.kind = K::Clock;
            if (!expectArgs(name, words, 1, "clock +SECONDS")) return false;
            // The clock only moves forward: the sign is required so that the intent reads.
            if (words[1].empty() || words[1][0] != '+')
                return fail("clock: " + Script::quote(words[1]) +
                            " must be +SECONDS (the clock only moves forward)");
            // Without its sign "+5" is read as 5. A bare "+" becomes an empty word and "+-5"
            // becomes "-5"; seconds() refuses both, so the clock can't be turned back this way.
            return seconds(words[1].substr(1), name, cmd.seconds);
        }
        if (name == "dump") {
            cmd.kind = K::Dump;
            return expectArgs(name, words, 0, "dump");
        }
        return fail("unknown command " + Script::quote(words[0]));
    }
};

}  // namespace

std::string Script::quote(std::string_view word) {
    // A word from a script may be anything: a megabyte without a blank, or bytes that a terminal
    // would take as commands. Messages show at most kMaxQuotedBytes of it, control bytes escaped.
    std::string out = "'";
    // A word of exactly 40 bytes is shown whole; one of 50 shows its first 40, followed by " (cut;
    // 50 bytes in all)".
    const std::size_t shown = std::min(word.size(), kMaxQuotedBytes);
    for (std::size_t i = 0; i < shown; ++i) {
        // Unsigned, so that bytes from 0x80 up, as in UTF-8 text, pass through unchanged; as
        // negative chars they would count as below 0x20 and be escaped.
        const unsigned char c = static_cast<unsigned char>(word[i]);
        if (c < 0x20 || c == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '\'';
    if (word.size() > shown) out += " (cut; " + std::to_string(word.size()) + " bytes in all)";
    return out;
}

std::string Script::where(const std::string& fileName, int line, std::string_view message) {
    return fileName + ":" + std::to_string(line) + ": " + std::string(message);
}

// Case matters here, so callers lower the word first. A bare "shift+" has no key after it and
// falls through to false.
bool Script::isKeyName(std::string_view n) {
    // A key held with shift: "shift+tab" presses shift, then tab.
    if (n.substr(0, 6) == "shift+" && n.size() > 6 && n.substr(6) != "shift") return isKeyName(n.substr(6));
    static const char* const kNamed[] = {"escape", "space", "enter", "tab",   "backspace", "shift",
                                         "pause",  "left",  "right", "up",    "down"};
    for (const char* k : kNamed)
        if (n == k) return true;
    if (n.size() == 1 &&
        (std::islower(static_cast<unsigned char>(n[0])) || std::isdigit(static_cast<unsigned char>(n[0]))))
        return true;
    // A lone "f" was already accepted as a letter. The '0' test refuses "f01", whose value 1 would
    // otherwise pass; "f13" fails the range.
    if (n.size() >= 2 && n.size() <= 3 && n[0] == 'f') {
        auto v = parseCount(n.substr(1));
        return v && *v >= 1 && *v <= 12 && n[1] != '0';
    }
    return false;
}

// Stops at the first bad line and returns no script, so commands already collected are lost. Empty
// text or text with only comments is valid and gives a script without commands.
Script::ParseResult Script::parse(std::string_view text, const std::string& fileName) {
    Script script;
    script.m_fileName = fileName;
    // Editors on some desktops start UTF-8 files with a byte-order mark.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    int lineNo = 0;
    std::size_t pos = 0;
    // `<=` lets the empty piece after a final newline take a turn: "tap\n" has size 4, and the
    // second pass starts at 4, finds nothing and breaks.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        // Counted before blank and comment lines are skipped, so that messages give the line
        // number an editor shows.
        ++lineNo;
        // A '#' starts a comment anywhere in a line, so a `click` name can't contain one. Cutting
        // before the NUL check also means a NUL inside a comment is ignored.
        if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        line = trim(line);  // also drops the '\r' of CRLF files
        if (line.empty()) {
            if (end == text.size()) break;
            continue;
        }
        if (line.find('\0') != std::string_view::npos)
            return {std::nullopt,
                    where(fileName, lineNo, "the line holds a NUL byte (is this a text file?)")};
        LineParser parser{fileName, lineNo, {}};
        ScriptCommand cmd;
        if (!parser.parse(line, cmd)) return {std::nullopt, parser.error};
        script.m_commands.push_back(std::move(cmd));
        if (end == text.size()) break;
    }
    return {std::move(script), {}};
}

Script::ParseResult Script::load(const std::string& path) {
    // The file as a whole is at fault here, so these messages carry no line number.
    auto refuse = [&](const std::string& why) {
        return ParseResult{std::nullopt, path + ": cannot read the script: " + why};
    };
    // Only a regular file of a sane size: a device (/dev/zero) or a pipe would be read forever.
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file is accepted.
    if (::stat(path.c_str(), &st) != 0) return refuse(std::strerror(errno));
    if (S_ISDIR(st.st_mode)) return refuse("it is a folder");
    if (!S_ISREG(st.st_mode)) return refuse("it is not a regular file (a device, a pipe or a socket)");
    if (st.st_size > static_cast<off_t>(kMaxBytes))
        return refuse("it is " + std::to_string(st.st_size) + " bytes; a script may have at most " +
                      std::to_string(kMaxBytes));
    // Cleared so that an old value isn't reported as the reason; a stream needn't set errno when
    // it fails to open, hence the fallback text.
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) return refuse(errno ? std::strerror(errno) : "cannot open it");
    // One byte over the limit: if that byte gets filled, the file is too large, and no more than
    // this is ever read.
    std::string text(kMaxBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Only bad() is tested, because a file shorter than the buffer ends the read with eof and fail
    // set, which is the normal case.
    if (in.bad()) return refuse(std::strerror(errno));
    // Drops the unused zero bytes, which parse() would otherwise take for a NUL in the last line.
    text.resize(static_cast<std::size_t>(in.gcount()));
    // It may have grown since it was looked at.
    if (text.size() > kMaxBytes)
        return refuse("it is larger than the " + std::to_string(kMaxBytes) + " bytes a script may have");
    return parse(text, path);
}

}  // namespace lh
