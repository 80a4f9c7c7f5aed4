// The fault table: the lanehound executable started on a save that something stands in the way
// of (a full disk, a read-only file or folder, a lock held by another program, a second copy of
// the game, a table the game did not make). For each: the exit code, the message, and the save
// kept, so that a later start with the fault gone finds the player's progress.
//
// A full disk is a small tmpfs that the test mounts where it may (as root). Elsewhere, or with
// LH_FAULT_NO_MOUNT=1, the game runs with a file system for SQLite that reports a full disk
// (tests/FullDiskLanehound.cpp), and a case only a real full disk can show is skipped, saying why.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "ForeignSave.h"

namespace lh {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Whom a run drops to when the test runs as root, for whom permissions do not apply.
constexpr uid_t kPlayer = 65534;

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

using test::runSql;

// What a save file holds, as another program reads it: its schema and the rows of "settings".
std::string contents(const fs::path& path) {
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        for (const char* sql : {"SELECT type, name, sql FROM sqlite_schema ORDER BY name",
                                "SELECT quote(key), quote(value) FROM settings ORDER BY 1, 2"}) {
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
            while (sqlite3_step(s) == SQLITE_ROW) {
                for (int i = 0; i < sqlite3_column_count(s); ++i) {
                    const unsigned char* text = sqlite3_column_text(s, i);
                    out += text ? reinterpret_cast<const char*>(text) : "NULL";
                    out += i + 1 < sqlite3_column_count(s) ? " | " : "\n";
                }
            }
            sqlite3_finalize(s);
        }
    }
    sqlite3_close(db);
    return out;
}

// The bytes a pipe holds before its writer waits: one page where the kernel lets us shrink it.
int pipeBytes() {
    static const int bytes = [] {
        int fds[2];
        if (pipe(fds) != 0) return 65536;
        fcntl(fds[0], F_SETPIPE_SZ, 4096);
        const int n = fcntl(fds[0], F_GETPIPE_SZ);
        close(fds[0]);
        close(fds[1]);
        return n > 0 ? n : 65536;
    }();
    return bytes;
}

// State lines in a row that fill the pipe however the game's state grows (each is over 4 KB).
int pauseLines() {
    return pipeBytes() / 3000 + 2;
}

// A script with its "pause" lines made into moments where the test acts while the game waits:
// enough state lines in a row to fill the pipe of its stdout, so that the game cannot go past
// them until the test reads on.
std::string withPauses(const std::string& script) {
    std::string dumps;
    for (int i = 0; i < pauseLines(); ++i) dumps += "dump\n";
    std::string out;
    std::istringstream in(script);
    for (std::string line; std::getline(in, line);) out += line == "pause" ? dumps : line + "\n";
    return out;
}

struct Result {
    int code = -1;  // the exit code; -1 when a signal ended it
    std::vector<std::string> lines;
    std::string err;
    Json last() const { return lines.empty() ? Json() : Json::parse(lines.back()); }
};

// One run of the game, stdout through a pipe and stderr into a file.
class GameRun {
public:
    GameRun(const std::string& binary, const std::vector<std::string>& args,
            const std::vector<std::string>& env, bool asPlayer, const fs::path& errFile)
        : m_errFile(errFile) {
        int fds[2];
        if (pipe(fds) != 0) return;
        fcntl(fds[0], F_SETPIPE_SZ, 4096);
        m_pid = fork();
        if (m_pid == 0) {
            dup2(fds[1], 1);
            const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            const int in = ::open("/dev/null", O_RDONLY);
            if (err < 0 || in < 0) _exit(126);
            dup2(err, 2);
            dup2(in, 0);
            close(fds[0]);
            close(fds[1]);
            if (asPlayer && geteuid() == 0 &&
                (setgroups(0, nullptr) != 0 || setgid(kPlayer) != 0 || setuid(kPlayer) != 0))
                _exit(126);
            for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
            std::vector<char*> argv{const_cast<char*>(binary.c_str())};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(binary.c_str(), argv.data());
            _exit(127);
        }
        close(fds[1]);
        m_out = fds[0];
    }
    ~GameRun() {
        if (m_pid > 0 && !m_done) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_out >= 0) close(m_out);
    }
    pid_t pid() const { return m_pid; }

    // The next line of stdout, read a byte at a time so that nothing after it leaves the pipe.
    std::optional<std::string> readLine() {
        std::string line;
        char c;
        while (read(m_out, &c, 1) == 1) {
            if (c == '\n') return line;
            line += c;
        }
        return std::nullopt;
    }
    // The game waits at a pause: the state there.
    Json pause() {
        const std::optional<std::string> line = readLine();
        return line ? Json::parse(*line) : Json();
    }
    // Lets the game go on past the pause.
    void resume() {
        for (int i = 1; i < pauseLines(); ++i) readLine();
    }
    // Reads the rest of stdout and waits for the end.
    Result finish() {
        Result r;
        for (std::optional<std::string> line; (line = readLine());) r.lines.push_back(*line);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_done = true;
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.err = readFile(m_errFile);
        return r;
    }

private:
    pid_t m_pid = -1;
    int m_out = -1;
    bool m_done = false;
    fs::path m_errFile;
};

// A disk the test can fill: a tmpfs of 256 KiB mounted at `at`, or, where mounting is not
// allowed, a folder whose save the game writes through a file system for SQLite that reports a
// full disk while a flag file exists.
class SmallDisk {
public:
    explicit SmallDisk(const fs::path& at) : m_at(at) {
        fs::create_directories(at);
        if (std::getenv("LH_FAULT_NO_MOUNT"))
            m_whyNot = "LH_FAULT_NO_MOUNT is set";
        else if (geteuid() != 0)
            m_whyNot = "the tests do not run as root";
        else if (::mount("lanehound-test", at.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                         "size=256k,mode=0755") != 0)
            m_whyNot = std::string("mount: ") + std::strerror(errno);
        else
            m_mounted = true;
    }
    ~SmallDisk() {
        if (m_mounted) ::umount2(m_at.c_str(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    const std::string& whyNotMounted() const { return m_whyNot; }
    std::string binary() const {
        return m_mounted ? LH_BINARY_DIR "/lanehound" : LH_BINARY_DIR "/tests/lanehound_fulldisk";
    }
    std::vector<std::string> env() const {
        if (m_mounted) return {};
        return {"LH_FULL_DISK_FLAG=" + flag().string()};
    }
    // Fills the disk up to its last `leaveKiB` KiB.
    void fill(int leaveKiB) {
        if (!m_mounted) {
            std::ofstream(flag()) << "full";
            return;
        }
        const fs::path filler = m_at / "filler";
        const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        static const std::string chunk(16384, 'x');
        off_t size = 0;
        for (ssize_t n; (n = ::write(fd, chunk.data(), chunk.size())) > 0;) size += n;
        ASSERT_EQ(errno, ENOSPC);
        ASSERT_EQ(::ftruncate(fd, std::max<off_t>(0, size - leaveKiB * 1024)), 0);
        ::close(fd);
    }
    void free() {
        std::error_code ec;
        fs::remove(m_mounted ? m_at / "filler" : flag(), ec);
    }

private:
    fs::path flag() const { return m_at.parent_path() / "disk-full"; }
    fs::path m_at;
    bool m_mounted = false;
    std::string m_whyNot;
};

class FaultTable;

struct FaultCase {
    enum class Disk { Ordinary, Small, FullToTheLastByte };
    enum class Outcome {
        Refused,    // exit 1 and a message; nothing printed on stdout
        Plays,      // exit 0 with the progress read, a NOT SAVED window, changes kept in memory
        Recovered,  // exit 0 on a fresh save holding what the damaged one's table held
    };
    explicit FaultCase(const char* caseName) : name(caseName) {}
    const char* name;
    Disk disk = Disk::Ordinary;
    bool asPlayer = false;  // the fault is in permissions, which hold only for a player
    // Makes the fault once the player's save is in place, and takes it away after the run.
    std::function<void(FaultTable&)> make, undo;
    Outcome outcome = Outcome::Plays;
    std::vector<std::string> says;  // on stderr; DATA stands for the data folder, PID for the holder
    int coins = 777;                // what the run and the start after it read
    std::string script;             // played by the run ("pause": see withPauses)
    // What the test does at the run's pauses; `faultEnds`: the fault is gone before the run ends.
    std::function<void(FaultTable&, GameRun&)> duringRun;
    bool faultEnds = false;
    std::function<void(const Json& saved)> afterwards;  // more to check of the next start's save
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

class FaultTable : public testing::TestWithParam<FaultCase> {
public:
    void SetUp() override {
        std::string pattern = (fs::path(testing::TempDir()) / "lh_faults_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_tmp = pattern;
        fs::permissions(m_tmp, fs::perms(0755));
        m_data = m_tmp / "data";
    }
    void TearDown() override {
        m_holder.reset();
        releaseLock();
        std::error_code ec;
        fs::permissions(m_data, fs::perms(0755), ec);
        m_disk.reset();
        fs::remove_all(m_tmp, ec);
    }

    const fs::path& data() const { return m_data; }
    fs::path save() const { return m_data / "save.db"; }
    SmallDisk& disk() { return *m_disk; }

    // The game's own executable, or the one with the failing file system on a small disk that
    // could not be mounted.
    std::string binary() const {
        if (m_disk) return m_disk->binary();
        return m_program.empty() ? LH_BINARY_DIR "/lanehound" : m_program.string();
    }
    std::unique_ptr<GameRun> start(const std::vector<std::string>& args, bool asPlayer) {
        std::vector<std::string> all{"--headless", "--data-dir", m_data.string()};
        all.insert(all.end(), args.begin(), args.end());
        return std::make_unique<GameRun>(binary(), all, m_disk ? m_disk->env() : std::vector<std::string>{},
                                         asPlayer, m_tmp / ("stderr" + std::to_string(++m_runs)));
    }

    // A returning player past the lessons, with 777 coins and 100 diamonds.
    void makeSave() {
        Result r = start({"--frames", "1"}, false)->finish();
        ASSERT_EQ(r.code, 0) << r.err;
        runSql(save(),
               "UPDATE settings SET value = 1 WHERE key LIKE 'Tutorial.%' OR key = 'Achivments.Fashionista';"
               "UPDATE settings SET value = 3 WHERE key = 'Settings.ReviewCount';"
               "UPDATE settings SET value = 777 WHERE key = 'Settings.Coins';"
               "UPDATE settings SET value = 100 WHERE key = 'Settings.Diamonds';");
        if (geteuid() == 0 && GetParam().asPlayer) {
            // The build may sit in a folder only its owner enters (a clone in a private temporary
            // folder): the player then runs a copy of the program and its content of its own.
            if (!m_disk && !reachableByPlayer(LH_BINARY_DIR "/lanehound")) {
                const fs::path dir = m_tmp / "program";
                fs::create_directories(dir);
                fs::copy_file(LH_BINARY_DIR "/lanehound", dir / "lanehound");
                fs::copy(LH_BINARY_DIR "/data", dir / "data", fs::copy_options::recursive);
                m_program = dir / "lanehound";
            }
            for (const auto& e : fs::recursive_directory_iterator(m_tmp)) {
                ASSERT_EQ(::lchown(e.path().c_str(), kPlayer, kPlayer), 0) << e.path();
            }
        }
    }
    // Whether the unprivileged player may run `program` where it lies.
    static bool reachableByPlayer(const char* program) {
        const pid_t child = fork();
        if (child == 0) {
            if (setgroups(0, nullptr) != 0 || setgid(kPlayer) != 0 || setuid(kPlayer) != 0) _exit(2);
            _exit(access(program, X_OK) == 0 ? 0 : 1);
        }
        int status = 0;
        return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    // A save made by another program, with a table of its own making, in place of the game's.
    void replaceSave(const std::string& sql) {
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(save().string() + suffix);
        runSql(save(), sql);
    }

    // Another program holds the save: a write lock (readers still read), or one that keeps
    // readers out too. It lets go in releaseLock().
    void holdLock(bool exclusive) { ASSERT_TRUE(m_lock.hold(save().string(), exclusive)); }
    void releaseLock() { m_lock.release(); }

    // A first copy of the game on the same folder, waiting in its menu while the test runs the
    // second; finishFirstCopy() lets it play on to its end.
    void startFirstCopy() {
        const fs::path script = m_tmp / "first.txt";
        std::ofstream(script) << withPauses("frames 2\npause\nframes 2\n");
        m_holder = start({"--script", script.string()}, false);
        ASSERT_FALSE(m_holder->pause().is_null()) << readFile(m_tmp / ("stderr" + std::to_string(m_runs)));
        m_holderPid = m_holder->pid();
    }
    void finishFirstCopy() {
        m_holder->resume();
        const Result r = m_holder->finish();
        EXPECT_EQ(r.code, 0) << "the first copy plays on undisturbed: " << r.err;
        m_holder.reset();
    }

    std::vector<std::string> brokenFiles() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(m_data)) {
            const std::string name = e.path().filename().string();
            const bool log = name.size() > 4 && (name.ends_with("-wal") || name.ends_with("-shm"));
            if (name.rfind("save.db.broken-", 0) == 0 && !log) out.push_back(e.path());
        }
        return out;
    }
    std::string says(std::string s) const {
        for (std::size_t at; (at = s.find("DATA")) != std::string::npos;) s.replace(at, 4, m_data.string());
        for (std::size_t at; (at = s.find("PID")) != std::string::npos;)
            s.replace(at, 3, std::to_string(m_holderPid));
        return s;
    }

protected:
    fs::path m_tmp, m_data;
    std::unique_ptr<SmallDisk> m_disk;
    std::unique_ptr<GameRun> m_holder;
    fs::path m_program;  // the player's copy of the program, when it cannot reach the build's
    pid_t m_holderPid = 0;
    int m_runs = 0;
    test::ForeignSaveLock m_lock;
};

bool hasWindow(const Json& state, const char* title) {
    for (const Json& w : state["windows"])
        if (w["title"] == title) return true;
    return false;
}

bool logHas(const Json& state, const std::string& text) {
    for (const Json& line : state["log"])
        if (line.get<std::string>().find(text) != std::string::npos) return true;
    return false;
}

TEST_P(FaultTable, SaysWhatIsWrongAndKeepsTheSave) {
    const FaultCase& c = GetParam();
    if (c.disk != FaultCase::Disk::Ordinary) {
        m_disk = std::make_unique<SmallDisk>(m_tmp / "disk");
        m_data = m_tmp / "disk" / "data";
        if (c.disk == FaultCase::Disk::FullToTheLastByte && !m_disk->mounted())
            GTEST_SKIP()
                << "only a real disk full to its last byte shows this, and no tmpfs could be mounted ("
                << m_disk->whyNotMounted() << ")";
        if (!m_disk->mounted() && !fs::exists(m_disk->binary()))
            GTEST_SKIP() << "no tmpfs could be mounted (" << m_disk->whyNotMounted() << ") and "
                         << m_disk->binary() << " is missing";
    }
    ASSERT_NO_FATAL_FAILURE(makeSave());
    if (c.make) {
        ASSERT_NO_FATAL_FAILURE(c.make(*this));
    }
    // What the run must leave as it is: the file's bytes, or for a damaged save what it holds.
    const std::string made = c.outcome == FaultCase::Outcome::Recovered ? contents(save()) : readFile(save());

    const fs::path script = m_tmp / "play.txt";
    std::ofstream(script) << withPauses(c.script.empty() ? "frames 2\n" : c.script);
    std::unique_ptr<GameRun> game = start({"--script", script.string(), "--state-json"}, c.asPlayer);
    if (c.duringRun) {
        ASSERT_NO_FATAL_FAILURE(c.duringRun(*this, *game));
    }
    const Result r = game->finish();
    for (const std::string& words : c.says) {
        EXPECT_NE(r.err.find(says(words)), std::string::npos) << r.err;
    }

    const Json state = r.last();
    switch (c.outcome) {
        case FaultCase::Outcome::Refused:
            EXPECT_EQ(r.code, 1) << r.err;
            EXPECT_TRUE(r.lines.empty()) << "no state from a game that did not start";
            EXPECT_TRUE(readFile(save()) == made) << "the save is left as it is";
            break;
        case FaultCase::Outcome::Plays:
            ASSERT_EQ(r.code, 0) << r.err;
            EXPECT_EQ(state["saved"]["Settings.Coins"], c.coins) << "plays with the progress it read";
            EXPECT_TRUE(hasWindow(state, "NOT SAVED")) << state["windows"];
            if (c.faultEnds) {
                EXPECT_TRUE(state["unsaved"].empty()) << "saved once it could be: " << state["unsaved"];
                EXPECT_TRUE(logHas(state, "Progress saved again")) << state["log"];
            } else {
                EXPECT_FALSE(state["unsaved"].empty()) << "the changes wait in memory";
                EXPECT_NE(r.err.find("these changes could not be saved"), std::string::npos) << r.err;
                EXPECT_TRUE(readFile(save()) == made) << "the save is left as it is";
            }
            break;
        case FaultCase::Outcome::Recovered: {
            ASSERT_EQ(r.code, 0) << r.err;
            EXPECT_EQ(state["saved"]["Settings.Coins"], c.coins) << "what the damaged table held comes along";
            EXPECT_TRUE(state["unsaved"].empty());
            EXPECT_TRUE(logHas(state, "moved it to")) << state["log"];
            const std::vector<std::string> broken = brokenFiles();
            ASSERT_EQ(broken.size(), 1u);
            EXPECT_EQ(contents(broken[0]), made) << "the damaged save is kept aside with all it held";
            break;
        }
    }
    EXPECT_EQ(brokenFiles().size(), c.outcome == FaultCase::Outcome::Recovered ? 1u : 0u)
        << "only a damaged save is moved aside";

    // With the fault gone, the next start finds the progress and has nothing to say.
    if (c.undo) {
        ASSERT_NO_FATAL_FAILURE(c.undo(*this));
    }
    const Result next = start({"--state-json"}, c.asPlayer)->finish();
    ASSERT_EQ(next.code, 0) << next.err;
    EXPECT_EQ(next.err, "");
    const Json saved = next.last()["saved"];
    EXPECT_EQ(saved["Settings.Coins"], c.coins);
    EXPECT_TRUE(next.last()["unsaved"].empty());
    if (c.afterwards) c.afterwards(saved);
}

using Disk = FaultCase::Disk;
using Outcome = FaultCase::Outcome;

// A table the game did not make: the words its message names the fault with.
FaultCase brokenTable(const char* name, std::string sql, const char* why, int coins) {
    FaultCase c{name};
    c.make = [sql](FaultTable& t) { t.replaceSave(sql); };
    c.outcome = Outcome::Recovered;
    c.says = {"lanehound: the save file DATA/save.db was damaged (", why,
              "; moved it to DATA/save.db.broken-"};
    c.coins = coins;
    return c;
}

const char* const kGameTable = "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;";
const char* const kTwoValues =
    "INSERT INTO settings VALUES('Settings.Coins', 300), ('Settings.Name', 'Huski');";

std::vector<FaultCase> faultCases() {
    std::vector<FaultCase> cases;
    {
        FaultCase c{"AFullDisk"};
        c.disk = Disk::FullToTheLastByte;
        c.make = [](FaultTable& t) { t.disk().fill(0); };
        c.undo = [](FaultTable& t) { t.disk().free(); };
        c.outcome = Outcome::Refused;
        c.says = {
            "lanehound: cannot write to the data folder DATA: No space left on device (the save in it is "
            "left as it is)"};
        cases.push_back(c);
    }
    {
        FaultCase c{"ADiskWith8KBFree"};
        c.disk = Disk::Small;
        c.make = [](FaultTable& t) { t.disk().fill(8); };
        c.undo = [](FaultTable& t) { t.disk().free(); };
        c.says = {"the disk is full"};
        cases.push_back(c);
    }
    {
        // A tool card bought while the disk is full is kept, whole, and saved once there is room.
        FaultCase c{"ADiskThatFillsDuringPlayAndHasRoomAgain"};
        c.disk = Disk::Small;
        c.script =
            "frames 2\npause\n"
            "click upgradeStoreButton\nwait 1\nclick ToolHitbox\nwait 1\nclick pliersBuyBtn\nwait "
            "0.5\npause\n"
            "wait 3\n";
        c.duringRun = [](FaultTable& t, GameRun& game) {
            const Json first = game.pause();
            ASSERT_TRUE(first["unsaved"].empty()) << first["unsaved"];
            t.disk().fill(0);
            game.resume();
            const Json full = game.pause();
            EXPECT_EQ(full["saved"]["Settings.Pliers"], 1) << "the purchase goes on";
            for (const char* key : {"Settings.Diamonds", "Settings.Pliers"}) {
                EXPECT_NE(std::find(full["unsaved"].begin(), full["unsaved"].end(), key),
                          full["unsaved"].end())
                    << key << " waits in memory: " << full["unsaved"];
            }
            EXPECT_TRUE(hasWindow(full, "NOT SAVED")) << full["windows"];
            t.disk().free();
            game.resume();
        };
        c.faultEnds = true;
        c.says = {"lanehound: Cannot save: the disk is full",
                  "; progress is kept in memory and saved when possible"};
        c.afterwards = [](const Json& saved) {
            EXPECT_EQ(saved["Settings.Pliers"], 1);
            EXPECT_LT(saved["Settings.Diamonds"].get<int>(), 100);
        };
        cases.push_back(c);
    }
    {
        FaultCase c{"AReadOnlySaveFile"};
        c.asPlayer = true;
        c.make = [](FaultTable& t) { fs::permissions(t.save(), fs::perms(0444)); };
        c.undo = [](FaultTable& t) { fs::permissions(t.save(), fs::perms(0644)); };
        c.says = {
            "lanehound: the save file DATA/save.db cannot be written (it is read-only); playing with the "
            "progress it holds"};
        cases.push_back(c);
    }
    {
        FaultCase c{"AReadOnlyDataFolder"};
        c.asPlayer = true;
        c.make = [](FaultTable& t) { fs::permissions(t.data(), fs::perms(0555)); };
        c.undo = [](FaultTable& t) { fs::permissions(t.data(), fs::perms(0755)); };
        c.outcome = Outcome::Refused;
        c.says = {
            "lanehound: cannot write to the data folder DATA: Permission denied (the save in it is left as "
            "it "
            "is)"};
        cases.push_back(c);
    }
    {
        FaultCase c{"AWriteLockHeldByAnotherProgram"};
        c.make = [](FaultTable& t) { t.holdLock(false); };
        c.undo = [](FaultTable& t) { t.releaseLock(); };
        c.says = {"lanehound: Cannot save: the save file is locked by another program"};
        cases.push_back(c);
    }
    {
        FaultCase c{"ALockThatKeepsReadersOut"};
        c.make = [](FaultTable& t) { t.holdLock(true); };
        c.undo = [](FaultTable& t) { t.releaseLock(); };
        c.outcome = Outcome::Refused;
        c.says = {"lanehound: the save file DATA/save.db is locked by another program; it is left as it is"};
        cases.push_back(c);
    }
    {
        // Only the first copy counts its start; the second one wrote nothing.
        FaultCase c{"ASecondCopyOfTheGame"};
        c.make = [](FaultTable& t) { t.startFirstCopy(); };
        c.undo = [](FaultTable& t) { t.finishFirstCopy(); };
        c.outcome = Outcome::Refused;
        c.says = {
            "lanehound: another copy of Lanehound is already running with the data folder DATA (process "
            "PID)"};
        c.afterwards = [](const Json& saved) { EXPECT_EQ(saved["Settings.StartAppCount"], 3); };
        cases.push_back(c);
    }
    cases.push_back(brokenTable("ATableWithoutAPrimaryKey",
                                std::string("CREATE TABLE settings(key TEXT, value);") + kTwoValues,
                                "the settings table has no primary key on its keys", 300));
    cases.push_back(brokenTable("ARowWithoutAKey",
                                std::string("CREATE TABLE settings(key TEXT PRIMARY KEY, value);"
                                            "INSERT INTO settings VALUES(NULL, 5);") +
                                    kTwoValues,
                                "1 row has no key", 300));
    cases.push_back(brokenTable("AViewCalledSettings",
                                "CREATE TABLE other(k, v); INSERT INTO other VALUES('Settings.Coins', 300);"
                                "CREATE VIEW settings AS SELECT k AS key, v AS value FROM other;",
                                "\"settings\" is a view, not a table", 0));
    cases.push_back(
        brokenTable("ValuesOfTheWrongType",
                    std::string(kGameTable) + kTwoValues +
                        "INSERT INTO settings VALUES('Settings.Real', 2.5), ('Settings.Blob', x'00ff');",
                    "2 values are neither an integer nor text", 300));
    cases.push_back(
        brokenTable("AnExtraConstraint",
                    std::string("CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value "
                                "CHECK(typeof(value) <> 'integer' OR value < 1000)) WITHOUT ROWID;") +
                        kTwoValues,
                    "the settings table is not the game's", 300));
    cases.push_back(
        brokenTable("ATrigger",
                    std::string(kGameTable) + kTwoValues +
                        "CREATE TRIGGER no BEFORE UPDATE ON settings BEGIN SELECT RAISE(ABORT, 'no'); END;",
                    "the settings table carries indexes or triggers", 300));
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultTable, testing::ValuesIn(faultCases()),
                         [](const testing::TestParamInfo<FaultCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace lh
