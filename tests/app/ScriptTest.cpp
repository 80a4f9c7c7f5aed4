// Input scripts: what parses into which command, and the message every malformed line gets.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/Script.h"

namespace lh {
namespace {

using K = ScriptCommand::Kind;

TEST(Script, EveryCommandParsesWithItsArguments) {
    // Seventeen lines, of which the comment and the blank one give no command, so 15 remain. The
    // odd forms are deliberate: a comment after a command, a carriage return, a negative number,
    // an exponent, capitals and a last line without a newline.
    const char* text =
        "# a replay of a short run\n"
        "\n"
        "wait 0.5\n"
        "frames 12   # settle\n"
        "click Play Button\n"
        "pointer down 10 20.5\r\n"
        "pointer move -3 4\n"
        "pointer up 1e2 0\n"
        "SWIPE Left\n"
        "swipe up\n"
        "tap\n"
        "key Escape\n"
        "key f11\n"
        "answer green\n"
        "ad unavailable\n"
        "clock +3600\n"
        "dump";  // no newline at the end
    ScriptParseResult r = Script::parse(text, "run.txt");
    // r.script is empty after an error, so this must hold before the commands are read through it.
    ASSERT_TRUE(r.script) << r.error;
    const auto& c = r.script->commands();
    ASSERT_EQ(c.size(), 15u);
    EXPECT_EQ(c[0].kind, K::Wait);
    EXPECT_DOUBLE_EQ(c[0].seconds, 0.5);
    EXPECT_EQ(c[0].line, 3);
    EXPECT_EQ(c[1].kind, K::Frames);
    EXPECT_EQ(c[1].count, 12);
    EXPECT_EQ(c[2].kind, K::Click);
    // The name is the rest of the line, so it may hold spaces, and its case is kept because it
    // must match an object's name.
    EXPECT_EQ(c[2].name, "Play Button");
    EXPECT_EQ(c[3].kind, K::PointerDown);
    EXPECT_FLOAT_EQ(c[3].x, 10);
    EXPECT_FLOAT_EQ(c[3].y, 20.5f);
    EXPECT_EQ(c[4].kind, K::PointerMove);
    EXPECT_FLOAT_EQ(c[4].x, -3);
    EXPECT_EQ(c[5].kind, K::PointerUp);
    // Coordinates may be written with an exponent: 1e2 is 100.
    EXPECT_FLOAT_EQ(c[5].x, 100);
    EXPECT_EQ(c[6].kind, K::Swipe);
    EXPECT_EQ(c[6].direction, ScriptCommand::Direction::Left);
    EXPECT_EQ(c[7].direction, ScriptCommand::Direction::Up);
    EXPECT_EQ(c[8].kind, K::Tap);
    EXPECT_EQ(c[9].kind, K::Key);
    // Key names are stored in lower case, whatever the script wrote.
    EXPECT_EQ(c[9].name, "escape");
    EXPECT_EQ(c[10].name, "f11");
    EXPECT_EQ(c[11].answer, ScriptCommand::Answer::Green);
    EXPECT_EQ(c[12].ad, ScriptCommand::AdOutcome::Unavailable);
    EXPECT_EQ(c[13].kind, K::Clock);
    // The plus sign is required in the script but is not part of the value.
    EXPECT_DOUBLE_EQ(c[13].seconds, 3600);
    EXPECT_EQ(c[14].kind, K::Dump);
    EXPECT_EQ(c[14].line, 17);
}

TEST(Script, PadButtonsAndShiftedKeysReadWithoutCase) {
    // Capitals anywhere in a name are accepted and stored in lower case, and shift+tab stays one
    // name that holds both keys.
    ScriptParseResult r = Script::parse("key Shift+Tab\npad Start\npad stickLeft\npad DISCONNECT\nkey pause\n", "p.txt");
    ASSERT_TRUE(r.script) << r.error;
    const auto& c = r.script->commands();
    ASSERT_EQ(c.size(), 5u);
    EXPECT_EQ(c[0].kind, ScriptCommand::Kind::Key);
    EXPECT_EQ(c[0].name, "shift+tab");
    EXPECT_EQ(c[1].kind, ScriptCommand::Kind::Pad);
    EXPECT_EQ(c[1].name, "start");
    EXPECT_EQ(c[2].name, "stickleft");
    EXPECT_EQ(c[3].name, "disconnect");
    EXPECT_EQ(c[4].name, "pause");
}

TEST(Script, AByteOrderMarkBeforeTheFirstCommandIsSkipped) {
    // The literal is split because f is a hex digit: written in one piece, the escape \xBF would
    // swallow the f of frames.
    ScriptParseResult r = Script::parse("\xEF\xBB\xBF" "frames 2\n", "bom.txt");
    ASSERT_TRUE(r.script) << r.error;
    ASSERT_EQ(r.script->commands().size(), 1u);
    EXPECT_EQ(r.script->commands()[0].count, 2);
}

TEST(Script, EmptyAndCommentOnlyScriptsHaveNoCommands) {
    // An empty script is a success with no commands, so a caller must tell an error by the missing
    // script and not by an empty list.
    for (const char* text : {"", "\n\n", "# nothing\n   # still nothing\n"}) {
        ScriptParseResult r = Script::parse(text, "s");
        ASSERT_TRUE(r.script) << r.error;
        EXPECT_TRUE(r.script->commands().empty());
    }
}

// One malformed line and the exact text it must produce.
struct BadLine {
    const char* line;
    const char* message;  // after "bad.txt:2: "
};

class ScriptBadLine : public testing::TestWithParam<BadLine> {};

TEST_P(ScriptBadLine, StopsWithFileLineAndMessage) {
    // The bad line is the second, after a good one, so the line number is checked too.
    const std::string text = std::string("frames 1\n") + GetParam().line + "\nframes 2\n";
    // One bad line rejects the whole script: the good lines around it do not come back as a
    // partial result.
    ScriptParseResult r = Script::parse(text, "bad.txt");
    EXPECT_FALSE(r.script);
    EXPECT_EQ(r.error, std::string("bad.txt:2: ") + GetParam().message);
}

// The messages show the order of the checks. An unknown command comes first, then missing or
// surplus arguments, then the value. For pointer the second word is checked before the coordinates
// are counted, so the usage text narrows from down|move|up to the word given. Numbers are stricter
// than the C library's: nan and 0x10 are refused. For clock the plus is taken off first, so "clock
// +" complains about an empty number and "clock +-5" about -5.
INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptBadLine,
    testing::Values(
        BadLine{"jump", "unknown command 'jump'"},
        BadLine{"wait", "missing argument to wait (usage: wait SECONDS)"},
        BadLine{"wait 1 2", "too many arguments to wait (usage: wait SECONDS)"},
        BadLine{"wait -1", "wait: '-1' is not a number of seconds (0 or more)"},
        BadLine{"wait nan", "wait: 'nan' is not a number of seconds (0 or more)"},
        BadLine{"wait 0x10", "wait: '0x10' is not a number of seconds (0 or more)"},
        BadLine{"frames 1.5", "frames: '1.5' is not a frame count (0 to 86400000)"},
        BadLine{"frames 99999999999", "frames: '99999999999' is not a frame count (0 to 86400000)"},
        BadLine{"click", "missing argument to click (usage: click NAME)"},
        BadLine{"pointer", "missing argument to pointer (usage: pointer down|move|up X Y)"},
        BadLine{"pointer press 1 2", "pointer: 'press' is not down, move or up"},
        BadLine{"pointer down 1", "missing argument to pointer (usage: pointer down X Y)"},
        BadLine{"pointer up 1 2 3", "too many arguments to pointer (usage: pointer up X Y)"},
        BadLine{"pointer move x 2", "pointer: 'x' is not a pixel coordinate"},
        BadLine{"swipe", "missing argument to swipe (usage: swipe left|right|up|down)"},
        BadLine{"swipe sideways", "swipe: 'sideways' is not left, right, up or down"},
        BadLine{"tap now", "too many arguments to tap (usage: tap)"},
        BadLine{"key", "missing argument to key (usage: key NAME)"},
        BadLine{"key f13",
                "key: unknown key name 'f13' (escape, space, enter, tab, backspace, shift, pause, left, "
                "right, up, down, a-z, 0-9, f1-f12, shift+KEY)"},
        BadLine{"key esc",
                "key: unknown key name 'esc' (escape, space, enter, tab, backspace, shift, pause, left, "
                "right, up, down, a-z, 0-9, f1-f12, shift+KEY)"},
        BadLine{"key shift+", "key: unknown key name 'shift+' (escape, space, enter, tab, backspace, shift, pause, "
                              "left, right, up, down, a-z, 0-9, f1-f12, shift+KEY)"},
        BadLine{"pad", "missing argument to pad (usage: pad BUTTON)"},
        BadLine{"pad z",
                "pad: unknown button 'z' (a, b, x, y, back, start, guide, lb, rb, up, down, left, right, "
                "stickleft, stickright, stickup, stickdown, connect, disconnect)"},
        BadLine{"answer yes", "answer: 'yes' is not red, green or ok"},
        BadLine{"ad watched", "ad: 'watched' is not finished, skipped, failed or unavailable"},
        BadLine{"clock 60", "clock: '60' must be +SECONDS (the clock only moves forward)"},
        BadLine{"clock +", "clock: '' is not a number of seconds (0 or more)"},
        BadLine{"clock +-5", "clock: '-5' is not a number of seconds (0 or more)"},
        BadLine{"dump all", "too many arguments to dump (usage: dump)"},
        // A word is quoted with its control bytes escaped and cut after 40 bytes.
        BadLine{"jump\x1b[2J\x07", "unknown command 'jump\\x1b[2J\\x07'"},
        BadLine{"swipe AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA",
                "swipe: 'AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA' (cut; 84 bytes in all) is not left, right, up or down"}));

TEST(Script, UnreadableFilesAreErrorsOfTheSameShape) {
    ScriptParseResult missing = Script::load("/nonexistent/run.txt");
    EXPECT_FALSE(missing.script);
    // A file that cannot be read has no line to name, so the reason follows the path directly.
    EXPECT_EQ(missing.error, "/nonexistent/run.txt: cannot read the script: No such file or directory");

    ScriptParseResult folder = Script::load("/tmp");
    EXPECT_FALSE(folder.script);
    EXPECT_EQ(folder.error, "/tmp: cannot read the script: it is a folder");
}

// Only a regular file of at most Script::kMaxBytes is read: a device or a pipe would be read
// for ever (/dev/zero ran out of memory), an enormous file is refused before it is read.
TEST(Script, DevicesPipesAndOversizedFilesAreRefused) {
    ScriptParseResult zero = Script::load("/dev/zero");
    EXPECT_FALSE(zero.script);
    EXPECT_EQ(zero.error, "/dev/zero: cannot read the script: it is not a regular file (a device, a pipe or a socket)");

    // The process id keeps the name apart from that of another test process running at the same
    // time, since mkfifo fails if the path exists.
    const std::string fifo = testing::TempDir() + "/script_fifo_" + std::to_string(::getpid());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Nobody writes to this pipe, so a plain blocking open for reading would hang here. The kind
    // of file has to be found out before that.
    ScriptParseResult pipe = Script::load(fifo);
    EXPECT_FALSE(pipe.script);
    EXPECT_NE(pipe.error.find("not a regular file"), std::string::npos) << pipe.error;
    ::unlink(fifo.c_str());

    // The inner block closes the stream, so the file has its full size on disk before it is
    // loaded.
    const std::string big = testing::TempDir() + "/script_big.txt";
    {
        std::ofstream out(big);
        const std::string line = "frames 1\n";
        // A line has 9 bytes and 4194304 / 9 is 466033, so counting from 0 up to and including
        // that writes 466034 lines, 4194306 bytes: just two over the limit.
        for (std::size_t n = 0; n <= Script::kMaxBytes / line.size(); ++n) out << line;
    }
    ScriptParseResult large = Script::load(big);
    EXPECT_FALSE(large.script);
    EXPECT_NE(large.error.find("a script may have at most 4194304"), std::string::npos) << large.error;
    // Rounding down gives 466033 lines, 4194297 bytes. Cut at the limit itself, the file would end
    // in "frames " without a count, and the load would fail for that reason instead.
    std::filesystem::resize_file(big, Script::kMaxBytes / 9 * 9);  // whole lines only
    EXPECT_TRUE(Script::load(big).script) << "a script within the bound is read";
    ::unlink(big.c_str());
}

TEST(Script, LoadReportsTheFileNameInLineErrors) {
    const std::string path = testing::TempDir() + "/script_load_test.txt";
    // The temporary stream is destroyed at the end of this statement, which writes the text out
    // before load opens the file.
    std::ofstream(path) << "frames 3\n\n# x\nfly away\n";
    ScriptParseResult r = Script::load(path);
    EXPECT_FALSE(r.script);
    // The path appears just as it was passed in, and the blank line and the comment are counted,
    // so the bad line is the fourth.
    EXPECT_EQ(r.error, path + ":4: unknown command 'fly'");
}

}  // namespace
}  // namespace lh
