// The settings store: values by key, what a write survives (a killed process), how a damaged
// save file is moved aside for a fresh one, and how a save that cannot be written is kept.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "FaultVfs.h"
#include "ForeignSave.h"
#include "platform/SettingsStore.h"

namespace lh {
namespace {

namespace fs = std::filesystem;

// A new folder for each instance, deleted with its contents when the object goes. Tests declare it
// before their store, so the store, destroyed first, is closed before its files are removed.
struct TempDir {
    std::string path;
    TempDir() {
        char tmpl[] = "/tmp/lh-store-XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempDir() {
        // The overload with an error code does not throw, which matters in a destructor. A folder
        // that cannot be removed is simply left behind.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::vector<std::string> brokenFiles() const {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(path)) {
            std::string name = e.path().filename().string();
            if (name.rfind("save.db.broken-", 0) == 0) out.push_back(name);
        }
        // directory_iterator promises no order, so the names are sorted.
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST(SettingsStoreTest, ValuesByKeyWithMissingDefaults) {
    auto store = SettingsStore::openInMemory();
    ASSERT_TRUE(store);
    // A missing key reads as 0 or as empty text, just like a key that was set to that value;
    // hasKey() is what tells the two apart.
    EXPECT_EQ(store->getInt("Settings.Coins"), 0);
    EXPECT_EQ(store->getString("Settings.LastCyberBoxTime"), "");
    EXPECT_FALSE(store->hasKey("Settings.Coins"));

    EXPECT_TRUE(store->setInt("Settings.Coins", -250));
    // Digits written as text must stay text and not turn into a number; isInt is checked for this
    // key further down.
    EXPECT_TRUE(store->setString("Settings.LastCyberBoxTime", "-8584200892854775808"));
    EXPECT_TRUE(store->setInt("Settings.Coins", 2147483647));  // overwrite keeps one row
    EXPECT_EQ(store->getInt("Settings.Coins"), 2147483647);
    EXPECT_EQ(store->getString("Settings.LastCyberBoxTime"), "-8584200892854775808");
    EXPECT_TRUE(store->hasKey("Settings.Coins"));

    // A key read as the other type answers the missing value rather than a conversion.
    EXPECT_EQ(store->getString("Settings.Coins"), "");
    EXPECT_EQ(store->getInt("Settings.LastCyberBoxTime"), 0);

    // Strings keep embedded quotes, non-ASCII text and an empty value (which still exists).
    store->setString("Name", std::string("a'b\"c\xc3\xa9"));
    store->setString("Empty", "");
    EXPECT_EQ(store->getString("Name"), "a'b\"c\xc3\xa9");
    EXPECT_TRUE(store->hasKey("Empty"));

    EXPECT_TRUE(store->deleteKey("Settings.Coins"));
    EXPECT_FALSE(store->hasKey("Settings.Coins"));
    EXPECT_EQ(store->getInt("Settings.Coins"), 0);
    // Deleting a key that was never there counts as success, since the result is what the caller
    // asked for.
    EXPECT_TRUE(store->deleteKey("Never.Written"));

    auto entries = store->entries();
    // Three of the keys are left, because Settings.Coins was deleted. entries() and keys() both
    // list them sorted by key.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].key, "Empty");
    EXPECT_EQ(entries[2].key, "Settings.LastCyberBoxTime");
    EXPECT_FALSE(entries[2].isInt);
    EXPECT_EQ(store->keys(), (std::vector<std::string>{"Empty", "Name", "Settings.LastCyberBoxTime"}));
}

TEST(SettingsStoreTest, ValuesPersistAcrossLaunches) {
    TempDir dir;
    std::string message;
    {
        // Neither "nested" nor "data" exists yet, so open() has to create the whole chain of
        // folders.
        auto store = SettingsStore::open(dir.path + "/nested/data", message);
        ASSERT_TRUE(store) << message;
        EXPECT_EQ(message, "");
        store->setInt("Settings.BestScore", 420);
        store->setString("Custom.Name", "Huski");
        store->setInt("Big", 5'000'000'000LL);
        store->setInt("Small", -5'000'000'000LL);
    }
    auto store = SettingsStore::open(dir.path + "/nested/data", message);
    ASSERT_TRUE(store) << message;
    EXPECT_EQ(message, "");
    EXPECT_EQ(store->getInt("Settings.BestScore"), 420);
    EXPECT_EQ(store->getString("Custom.Name"), "Huski");
    // Integers are kept in 64 bits; the int reading of one beyond the int range is its nearest end.
    EXPECT_EQ(store->getInt64("Big"), 5'000'000'000LL);
    EXPECT_EQ(store->getInt("Big"), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so the smallest int has no
    // plain literal.
    EXPECT_EQ(store->getInt("Small"), -2147483647 - 1);
    EXPECT_TRUE(store->checkIntegrity());
}

// A child writes increasing values and reports each one once its setter has returned; it is
// killed mid-loop. Whatever it reported must be on disk.
TEST(SettingsStoreTest, ReportedWriteSurvivesSigkill) {
    TempDir dir;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Each side closes the pipe end it does not use, so that a reader sees the end of the data
        // once the writer is gone.
        close(fds[0]);
        std::string message;
        auto store = SettingsStore::open(dir.path, message);
        // _exit() leaves at once, without the parent's exit handlers or a second flush of its
        // copied output buffers. A different code for each step shows in the parent's message
        // where the child stopped.
        if (!store) _exit(2);
        for (int i = 1; i < 1000000; ++i) {
            if (!store->setInt("Settings.Coins", i) || !store->setString("Settings.Text", std::to_string(i)))
                _exit(3);
            // Sent only after both setters have returned, so each number in the pipe is a promise
            // that the value is saved. A write this small goes into a pipe whole or not at all.
            if (write(fds[1], &i, sizeof i) != sizeof i) _exit(4);
        }
        _exit(0);
    }
    // Without this close the parent would itself hold a write end open, and the reading loop after
    // the kill would wait for ever instead of reaching the end.
    close(fds[1]);
    int last = 0, value = 0;
    while (last < 150 && read(fds[0], &value, sizeof value) == sizeof value) last = value;
    // The child has gone on writing since the 150th report. What it put in the pipe outlives it
    // and is read next, so that last becomes the highest value it reported.
    kill(child, SIGKILL);
    while (read(fds[0], &value, sizeof value) == sizeof value) last = value;  // reported before death
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself with " << WEXITSTATUS(status);
    // Makes sure the child really was in mid-loop; with few or no writes the checks below would
    // prove little.
    ASSERT_GE(last, 150);

    std::string message;
    auto store = SettingsStore::open(dir.path, message);
    ASSERT_TRUE(store) << message;
    EXPECT_EQ(message, "") << "a killed writer must not leave a broken save";
    EXPECT_TRUE(store->checkIntegrity());
    // The child may have finished one more write before it could report it.
    int coins = store->getInt("Settings.Coins");
    // Say the last report was 200. The child may have saved 201 and died before reporting it, but
    // it cannot have reached 202, which comes after the report of 201.
    EXPECT_GE(coins, last);
    EXPECT_LE(coins, last + 1);
    // The text is written after the number, so it may be one step behind: 201 coins beside the
    // text "200" is a correct result, as each setter is a write of its own.
    int text = std::atoi(store->getString("Settings.Text").c_str());
    EXPECT_GE(text, last);
    EXPECT_LE(text, last + 1);
}

// The keys of one purchase go to disk together: a child keeps paying and owning in one
// transaction per step and is killed mid-loop; the save never holds one without the other.
TEST(SettingsStoreTest, ATransactionIsOnDiskWholeOrNotAtAll) {
    TempDir dir;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        std::string message;
        auto store = SettingsStore::open(dir.path, message);
        if (!store) _exit(2);
        for (int i = 1; i < 1000000; ++i) {
            store->beginTransaction();
            // The two values are opposites, so a save holding one step's number beside another
            // step's shows up as a sum other than zero.
            store->setInt("Settings.Coins", -i);
            store->setInt("Shop.Bulldog.Helmet", i);
            // Checking the commit is enough here: this is the point at which the step either
            // reaches the disk or does not.
            if (!store->commitTransaction()) _exit(3);
            // Under way: the kill may land now. (A fixed delay found a loaded machine's child
            // still opening the store.)
            if (i == 20 && write(fds[1], "w", 1) != 1) _exit(4);
        }
        _exit(0);
    }
    close(fds[1]);
    char started = 0;
    // Blocks until the child has twenty steps behind it. If the child ends earlier, read() returns
    // 0, because the parent has closed its own write end.
    ASSERT_EQ(read(fds[0], &started, 1), 1) << "the child wrote nothing";
    // The child writes to the pipe at step 20 and not again, so closing the read end now cannot
    // end it with a SIGPIPE.
    close(fds[0]);
    // Lets the child run on a little, so that the kill falls at some arbitrary point of a later
    // step.
    usleep(30 * 1000);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself with " << WEXITSTATUS(status);

    std::string message;
    auto store = SettingsStore::open(dir.path, message);
    ASSERT_TRUE(store) << message;
    // Needed for the next check to mean anything: in an empty save both keys read as 0, and 0
    // equals -0.
    EXPECT_GT(store->getInt("Shop.Bulldog.Helmet"), 0);
    EXPECT_EQ(store->getInt("Settings.Coins"), -store->getInt("Shop.Bulldog.Helmet"));
}

TEST(SettingsStoreTest, NestedTransactionsWriteAtTheOutermostCommit) {
    TempDir dir;
    std::string message;
    auto store = SettingsStore::open(dir.path, message);
    ASSERT_TRUE(store) << message;
    // A second store on the same folder sees just what has been committed. It answers -1 if it
    // cannot open, which is neither the missing value 0 nor the expected 7.
    auto reader = [&] {
        std::string m;
        auto other = SettingsStore::open(dir.path, m);
        return other ? other->getInt("Settings.Coins") : -1;
    };
    // Taken after opening, so that the test measures just the commits of its own writes.
    const std::uint64_t before = store->commits();
    ASSERT_TRUE(store->beginTransaction());
    ASSERT_TRUE(store->beginTransaction());
    store->setInt("Settings.Coins", 7);
    EXPECT_EQ(store->getInt("Settings.Coins"), 7) << "the writer reads its own open writes";
    // This closes the inner level and reports success, although nothing is on disk yet. Only the
    // commit that matches the first begin writes, and it takes both keys along.
    EXPECT_TRUE(store->commitTransaction());
    EXPECT_TRUE(store->inTransaction());
    store->setInt("Settings.Diamonds", 3);
    EXPECT_TRUE(store->commitTransaction());
    EXPECT_FALSE(store->inTransaction());
    EXPECT_EQ(store->commits(), before + 1) << "two writes, one commit";
    EXPECT_EQ(reader(), 7);
    EXPECT_FALSE(store->commitTransaction()) << "a commit without a begin is refused";
}

void writeBytes(const std::string& path, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are in the file when
    // the function returns.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(SettingsStoreTest, BrokenSaveFilesAreMovedAsideForAFreshStore) {
    struct Case {
        const char* name;
        // Gets the path of a closed, sound save.db and damages it in place. The truncated case
        // cuts at half the size plus 100 bytes, which falls inside a page and not between two.
        std::function<void(const std::string& path)> breakIt;
    };
    const Case cases[] = {
        {"truncated", [](const std::string& p) { fs::resize_file(p, fs::file_size(p) / 2 + 100); }},
        {"zeroed first page",
         [](const std::string& p) {
             std::string b = readBytes(p);
             // Needs a file of at least 4096 bytes, which the 300 rows written below ensure.
             // SQLite keeps its file header at the start of this first page.
             std::fill(b.begin(), b.begin() + 4096, '\0');
             writeBytes(p, b);
         }},
        {"flipped byte in the magic header",
         [](const std::string& p) {
             std::string b = readBytes(p);
             // An SQLite file begins with the text "SQLite format 3". Index 3 is the small i, and
             // flipping bit 0x20 makes it a capital I.
             b[3] = static_cast<char>(b[3] ^ 0x20);
             writeBytes(p, b);
         }},
        {"flipped byte in the page size",
         [](const std::string& p) {
             std::string b = readBytes(p);
             // Bytes 16 and 17 hold the page size, high byte first. For 4096 byte 16 is 0x10;
             // flipping its lowest bit gives 0x11, so 4352, which is no power of two and therefore
             // no valid page size.
             b[16] = static_cast<char>(b[16] ^ 0x01);
             writeBytes(p, b);
         }},
        {"not a database", [](const std::string& p) { writeBytes(p, "coins=300\nbest=42\n"); }},
        {"a directory in its place",
         [](const std::string& p) {
             // A folder cannot be created over an existing file, so the file has to go first.
             fs::remove(p);
             fs::create_directory(p);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::string message;
        {
            auto store = SettingsStore::open(dir.path, message);
            ASSERT_TRUE(store) << message;
            // Enough rows that the file spans several pages.
            for (int i = 0; i < 300; ++i) store->setString("Key." + std::to_string(i), std::string(40, 'x'));
            // The value that must be missing later on: its absence shows that the store opened
            // after the damage is a new one.
            store->setInt("Settings.Coins", 77);
        }
        const std::string path = dir.path + "/save.db";
        // With a log left beside it, SQLite could bring pages back from there and hide the damage
        // done next.
        ASSERT_FALSE(fs::exists(path + "-wal")) << "closing must fold the log into the file";
        c.breakIt(path);

        auto store = SettingsStore::open(dir.path, message);
        ASSERT_TRUE(store) << message;
        EXPECT_NE(message.find("moved it to"), std::string::npos) << message;
        EXPECT_NE(message.find("save.db.broken-"), std::string::npos) << message;
        auto broken = dir.brokenFiles();
        ASSERT_EQ(broken.size(), 1u);
        // The name ends in the time of the move, so only its length can be compared: 15 characters
        // of prefix and 15 of date and time.
        EXPECT_EQ(broken[0].size(), std::string("save.db.broken-20260101-120000").size()) << broken[0];
        // The fresh store starts empty, takes writes and opens cleanly next time.
        EXPECT_FALSE(store->hasKey("Settings.Coins"));
        EXPECT_TRUE(store->setInt("Settings.Coins", 5));
        // Closed before the next open. The assignment alone would open the second store while the
        // first still held the file.
        store.reset();
        store = SettingsStore::open(dir.path, message);
        ASSERT_TRUE(store) << message;
        // The same string still held the report about the broken file, so this also shows that
        // open() clears it.
        EXPECT_EQ(message, "");
        EXPECT_EQ(store->getInt("Settings.Coins"), 5);
    }
}

TEST(SettingsStoreTest, SecondBreakInTheSameSecondKeepsTheFirstBrokenFile) {
    TempDir dir;
    std::string message;
    // Both passes normally fall within one second, the finest step in the name of a broken file.
    // With equal names the second move would replace the first file.
    for (int i = 0; i < 2; ++i) {
        // The store of the previous pass is closed by now, so this overwrites its fresh save.
        writeBytes(dir.path + "/save.db", "garbage garbage garbage");
        auto store = SettingsStore::open(dir.path, message);
        ASSERT_TRUE(store) << message;
    }
    EXPECT_EQ(dir.brokenFiles().size(), 2u);
}

TEST(SettingsStoreTest, AnEmptyFileLeftByAStartCutShortIsAFreshSaveWithNoMessage) {
    TempDir dir;
    writeBytes(dir.path + "/save.db", "");
    SettingsStore::OpenResult r = SettingsStore::openDir(dir.path);
    ASSERT_TRUE(r.store) << r.message;
    // SQLite takes a file of no length for a new, empty database, so this counts as Created and
    // not as Recovered.
    EXPECT_EQ(r.outcome, SettingsStore::OpenResult::Outcome::Created);
    EXPECT_EQ(r.message, "");
    EXPECT_TRUE(dir.brokenFiles().empty());
    EXPECT_TRUE(r.store->setInt("Settings.Coins", 3));
}

// The first start makes the new save under another name and renames it into place, so a kill
// at any moment of it leaves no save or a sound one, never one the next start calls damaged.
TEST(SettingsStoreTest, AFirstStartKilledAtAnyMomentLeavesNoDamagedSave) {
    // Forks a child that performs one complete first start, and hands the parent its process id,
    // or a negative number if the fork failed.
    auto firstStart = [](const std::string& path) {
        const pid_t child = fork();
        if (child == 0) {
            std::string message;
            auto store = SettingsStore::open(path, message);
            if (!store) _exit(2);
            // All 36 keys go into one transaction, so a later look into the save can find none or
            // all of them, but no number in between.
            store->beginTransaction();
            for (int k = 0; k < 36; ++k) store->setInt("Key." + std::to_string(k), k);
            // _exit() runs no destructors, so even a child that finishes leaves its store
            // unclosed. The next open has to cope with that as well as with the kills.
            _exit(store->commitTransaction() ? 0 : 3);
        }
        return child;
    };
    auto micros = [](std::chrono::steady_clock::time_point since) {
        return static_cast<long>(
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - since)
                .count());
    };
    // The kills are spread over what a whole first start takes on this machine as it is now (a
    // loaded one takes longer), so that most of them land in the middle of one.
    long span = 0;
    {
        TempDir dir;
        const auto start = std::chrono::steady_clock::now();
        const pid_t child = firstStart(dir.path);
        ASSERT_GE(child, 0);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        // The lower limit of 500 microseconds keeps the range of delays from shrinking to nothing;
        // a span of 0 would also make the remainder below a division by zero.
        span = std::max(micros(start), 500L);
    }
    // A fixed seed gives the same random numbers on each run, though where a kill lands still
    // depends on the machine.
    std::srand(7);
    int killedMidway = 0;
    for (int i = 0; i < 150; ++i) {
        TempDir dir;
        const auto start = std::chrono::steady_clock::now();
        pid_t child = firstStart(dir.path);
        ASSERT_GE(child, 0);
        usleep(static_cast<useconds_t>(std::rand() % span));
        // A child that has already ended stays in the process table until waitpid(), so the signal
        // cannot hit another process that took over its number.
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // An ordinary exit means that the kill came too late. The span then shrinks to three
        // quarters of the time measured: after 4000 microseconds the next delays stay below 3000.
        if (WIFSIGNALED(status))
            ++killedMidway;
        else
            span = std::max(micros(start) * 3 / 4, 500L);  // the machine got quicker
        // This is the start after the kill. It must give a store without a message and move
        // nothing aside, whatever state the child left behind.
        SettingsStore::OpenResult r = SettingsStore::openDir(dir.path);
        ASSERT_TRUE(r.store) << r.message;
        EXPECT_EQ(r.message, "") << "kill " << i;
        EXPECT_TRUE(dir.brokenFiles().empty()) << "kill " << i;
        const std::size_t keys = r.store->keys().size();
        EXPECT_TRUE(keys == 0 || keys == 36) << keys << " keys after kill " << i;
    }
    // More than a third of the 150 kills must hit a running child; otherwise the loop would mostly
    // be checking complete starts.
    EXPECT_GT(killedMidway, 50) << "the kills should mostly land before the child is done";
}

using test::runSql;

// The table that the cases below build on as the sound one. The value column has no type, so
// SQLite keeps an integer as an integer and text as text.
constexpr const char* kGameTable =
    "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;";
// The two rows, one of each permitted type, that must turn up in the new save wherever a case
// expects values to be carried over.
constexpr const char* kTwoValues =
    "INSERT INTO settings VALUES('Settings.Coins', 300), ('Settings.Name', 'Huski');";

// A table the game did not make is damaged: moved aside with a message naming what is wrong,
// never a crash and never a refusal to start; what it held that can be read comes along.
TEST(SettingsStoreTest, ATableOfAnotherShapeIsMovedAsideAndItsValuesCarriedOver) {
    struct Case {
        const char* name;
        std::string sql;
        const char* says;
        bool carried;
    };
    // Each case has one thing wrong with it, and says is the part of the message that must name
    // it. The view is the one case in which nothing is carried over.
    const Case cases[] = {
        {"no primary key", std::string("CREATE TABLE settings(key TEXT, value);") + kTwoValues,
         "no primary key", true},
        {"a NULL key",
         std::string(
             "CREATE TABLE settings(key TEXT PRIMARY KEY, value); INSERT INTO settings VALUES(NULL, 5);") +
             kTwoValues,
         "1 row has no key", true},
        {"a view",
         "CREATE TABLE other(k, v); INSERT INTO other VALUES('Settings.Coins', 300);"
         "CREATE VIEW settings AS SELECT k AS key, v AS value FROM other;",
         "is a view", false},
        {"values of the wrong type",
         std::string(kGameTable) + kTwoValues +
             "INSERT INTO settings VALUES('Settings.Real', 2.5), ('Settings.Blob', x'00ff'), "
             "('Settings.Null', NULL);",
         "3 values are neither an integer nor text", true},
        {"an extra constraint",
         std::string("CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value "
                     "CHECK(typeof(value) <> 'integer' OR value < 1000)) WITHOUT ROWID;") +
             kTwoValues,
         "not the game's", true},
        {"a trigger",
         std::string(kGameTable) + kTwoValues +
             "CREATE TRIGGER no BEFORE UPDATE ON settings BEGIN SELECT RAISE(ABORT, 'no'); END;",
         "triggers", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // The file is made by plain SQL and not through the store, so the first open already meets
        // the foreign table.
        runSql(dir.path + "/save.db", c.sql);
        SettingsStore::OpenResult r = SettingsStore::openDir(dir.path);
        ASSERT_TRUE(r.store) << r.message;
        EXPECT_EQ(r.outcome, SettingsStore::OpenResult::Outcome::Recovered);
        EXPECT_NE(r.message.find("moved it to " + dir.path + "/save.db.broken-"), std::string::npos)
            << r.message;
        EXPECT_NE(r.message.find(c.says), std::string::npos) << r.message;
        EXPECT_EQ(dir.brokenFiles().size(), 1u);
        if (c.carried) {
            EXPECT_EQ(r.store->getInt("Settings.Coins"), 300);
            EXPECT_EQ(r.store->getString("Settings.Name"), "Huski");
            // Exactly the two good rows: the one without a key and the real, blob and NULL values
            // stay behind in the file that was moved aside.
            EXPECT_EQ(r.store->keys().size(), 2u);
        } else {
            EXPECT_TRUE(r.store->keys().empty());
        }
        // The fresh save takes a value its old table refused, and opens cleanly next time.
        EXPECT_TRUE(r.store->setInt("Settings.Coins", 5000));
        r.store.reset();
        r = SettingsStore::openDir(dir.path);
        ASSERT_TRUE(r.store) << r.message;
        EXPECT_EQ(r.outcome, SettingsStore::OpenResult::Outcome::Opened) << r.message;
        // 5000 breaks the limit of 1000 in the constraint case, and replacing the 300 is an
        // update, which the trigger case forbids. Reading it back shows that neither rule came
        // along.
        EXPECT_EQ(r.store->getInt("Settings.Coins"), 5000);
    }
}

TEST(SettingsStoreTest, ADatabaseWithoutTheTableGetsItAndKeepsTheRest) {
    TempDir dir;
    runSql(dir.path + "/save.db", "CREATE TABLE notes(text); INSERT INTO notes VALUES('mine');");
    SettingsStore::OpenResult r = SettingsStore::openDir(dir.path);
    ASSERT_TRUE(r.store) << r.message;
    // A sound database that merely lacks the table is not damaged: the table is added in place,
    // the outcome is Opened and no file is moved.
    EXPECT_EQ(r.outcome, SettingsStore::OpenResult::Outcome::Opened);
    EXPECT_TRUE(dir.brokenFiles().empty());
    EXPECT_TRUE(r.store->setInt("Settings.Coins", 1));
}

// Installs the faulty file layer for one test and removes it even when an ASSERT leaves early. It
// is declared before the stores, so they are closed while the layer is still there.
struct FaultVfsScope {
    FaultVfsScope() { test::FaultVfs::install(); }
    ~FaultVfsScope() { test::FaultVfs::remove(); }
};

// A full disk is no damage: the save stays, the game goes on with what it holds, each change
// it could not write is kept (a purchase still whole) and written once the disk has room.
TEST(SettingsStoreTest, AFullDiskKeepsChangesInMemoryUntilTheyCanBeWritten) {
    TempDir dir;
    FaultVfsScope vfs;
    {
        // The message is not wanted here, but open() needs a string it can write to. This one
        // lives until the end of the statement.
        auto store = SettingsStore::open(dir.path, *std::make_unique<std::string>());
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->setInt("Settings.Coins", 100));
        // Taken after the first good write, so that the later checks count just what happens from
        // the full disk on.
        const std::uint64_t saved = store->commits();
        test::FaultVfs::full = true;
        EXPECT_FALSE(store->setInt("Settings.Coins", 150)) << "a write that did not happen says so";
        EXPECT_EQ(store->getInt("Settings.Coins"), 150) << "the game goes on with the value it set";
        EXPECT_EQ(store->failureEpisodes(), 1);
        EXPECT_NE(store->lastError().find("disk is full"), std::string::npos) << store->lastError();
        store->beginTransaction();
        store->setInt("Settings.Coins", 50);
        store->setInt("Shop.Bulldog.Helmet", 1);
        // The commit fails as a whole, yet both changes stay in memory together, to be written
        // together later.
        EXPECT_FALSE(store->commitTransaction());
        // Settings.Coins failed twice, with 150 and then 50, but is listed once: the latest value
        // is what still has to be saved.
        EXPECT_EQ(store->unsavedKeys(), (std::vector<std::string>{"Settings.Coins", "Shop.Bulldog.Helmet"}));
        EXPECT_FALSE(store->retryNow());
        EXPECT_EQ(store->failureEpisodes(), 1) << "one problem until something is saved again";
        EXPECT_EQ(store->commits(), saved) << "nothing reached the file";

        test::FaultVfs::full = false;
        // The episode ends here, with one write that succeeds, and that counts as one recovery
        // however many tries failed before it.
        EXPECT_TRUE(store->retryNow());
        EXPECT_FALSE(store->hasUnsavedChanges());
        EXPECT_EQ(store->recoveries(), 1);
        EXPECT_EQ(store->commits(), saved + 1) << "the retry wrote everything in one commit";
        EXPECT_TRUE(store->setInt("Settings.Diamonds", 4));
        EXPECT_EQ(store->commits(), saved + 2);
    }
    SettingsStore::OpenResult r = SettingsStore::openDir(dir.path);
    ASSERT_TRUE(r.store) << r.message;
    EXPECT_EQ(r.message, "");
    EXPECT_TRUE(dir.brokenFiles().empty());
    // 50 is the last value set while the disk was full, neither the saved 100 nor the 150 in
    // between.
    EXPECT_EQ(r.store->getInt("Settings.Coins"), 50);
    EXPECT_EQ(r.store->getInt("Shop.Bulldog.Helmet"), 1);
    EXPECT_EQ(r.store->getInt("Settings.Diamonds"), 4);
}

// Forks a child that drops root's rights (as root, permissions would not apply) and runs
// `body`; the child's failures come back as text.
std::string asPlayer(const std::function<std::string()>& body) {
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        std::string error;
        // The group has to change first: after setuid() the process is no longer root and may not
        // change its group. Without root the permissions apply anyway and nothing needs dropping.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) error = "cannot drop root";
        // The body runs in the child, where a failed EXPECT would not reach the parent's test
        // result, so it returns its complaint as text.
        if (error.empty()) error = body();
        if (!error.empty() && write(fds[1], error.data(), error.size()) < 0) _exit(2);
        _exit(error.empty() ? 0 : 1);
    }
    close(fds[1]);
    std::string out;
    char buf[512];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    // Waiting comes after reading to the end. The other way round, a child with more text than the
    // pipe holds would block in write() while the parent waited for it.
    waitpid(child, &status, 0);
    // Covers a child that crashed or failed without a word; without this its empty text would look
    // like success.
    if (out.empty() && (!WIFEXITED(status) || WEXITSTATUS(status) != 0)) out = "the child failed";
    return out;
}

// A save that cannot be written (a read-only file, a read-only folder) is read, played from
// memory and left where it is, byte for byte.
TEST(SettingsStoreTest, ASaveThatCannotBeWrittenIsPlayedFromMemoryAndLeftAsItIs) {
    for (bool readOnlyFolder : {false, true}) {
        SCOPED_TRACE(readOnlyFolder ? "read-only folder" : "read-only file");
        TempDir dir;
        {
            auto store = SettingsStore::open(dir.path, *std::make_unique<std::string>());
            ASSERT_TRUE(store);
            store->setInt("Settings.Coins", 777);
        }
        const std::string path = dir.path + "/save.db";
        // The store is closed at this point, so these are the bytes of a complete save, to be
        // compared at the end.
        const std::string before = readBytes(path);
        chmod(path.c_str(), 0444);
        // mkdtemp() makes a folder that its owner alone may enter. 0777 lets the child in and
        // leaves the file as the only obstacle; 0555 lets it read but create nothing beside the
        // save either.
        chmod(dir.path.c_str(), readOnlyFolder ? 0555 : 0777);
        // The checks run in order and the first that fails returns its text; an empty text means
        // that all of them held.
        const std::string error = asPlayer([&]() -> std::string {
            SettingsStore::OpenResult r = SettingsStore::openDir(dir.path);
            if (!r.store) return "no store: " + r.message;
            if (r.outcome != SettingsStore::OpenResult::Outcome::Degraded)
                return "not degraded: " + r.message;
            if (r.message.find("cannot be written") == std::string::npos) return "message: " + r.message;
            if (r.store->getInt("Settings.Coins") != 777) return "the progress was not read";
            // The setter answers false because nothing reached the disk, while the next line finds
            // the new value in memory.
            if (r.store->setInt("Settings.Coins", 800)) return "a write claimed success";
            if (r.store->getInt("Settings.Coins") != 800) return "the change is not kept in memory";
            if (r.store->failureEpisodes() != 1) return "the problem is not counted";
            return "";
        });
        EXPECT_EQ(error, "");
        // Gives the owner write access again, without which TempDir could not delete the files in
        // the folder.
        chmod(dir.path.c_str(), 0755);
        EXPECT_TRUE(dir.brokenFiles().empty());
        EXPECT_EQ(readBytes(path), before) << "the save must stay as it was";
    }
}

// Another program holding the save: a write lock leaves it readable, so the game plays from
// memory and writes once the lock is gone; a lock that keeps even readers out stops the start.
TEST(SettingsStoreTest, ASaveLockedByAnotherProgramIsNeverMovedAside) {
    for (bool exclusive : {false, true}) {
        SCOPED_TRACE(exclusive ? "exclusive lock" : "write lock");
        TempDir dir;
        const std::string path = dir.path + "/save.db";
        {
            auto store = SettingsStore::open(dir.path, *std::make_unique<std::string>());
            ASSERT_TRUE(store);
            store->setInt("Settings.Coins", 321);
        }
        test::ForeignSaveLock lock;
        ASSERT_TRUE(lock.hold(path, exclusive));
        SettingsStore::OpenResult r = SettingsStore::openDir(dir.path);
        if (exclusive) {
            // With readers kept out, the saved values cannot be known, so there is no store at
            // all, just a message that names the cause.
            EXPECT_FALSE(r.store);
            EXPECT_NE(r.message.find("locked by another program"), std::string::npos) << r.message;
        } else {
            ASSERT_TRUE(r.store) << r.message;
            EXPECT_EQ(r.store->getInt("Settings.Coins"), 321);
            // The write fails but 400 stays in memory. It is what retryNow() saves after the
            // release and what the last open reads back.
            EXPECT_FALSE(r.store->setInt("Settings.Coins", 400));
            EXPECT_NE(r.store->lastError().find("locked"), std::string::npos) << r.store->lastError();
        }
        lock.release();
        if (!exclusive) {
            EXPECT_TRUE(r.store->retryNow()) << r.store->lastError();
            r.store.reset();
            r = SettingsStore::openDir(dir.path);
            ASSERT_TRUE(r.store) << r.message;
            EXPECT_EQ(r.store->getInt("Settings.Coins"), 400);
        }
        EXPECT_TRUE(dir.brokenFiles().empty());
    }
}

TEST(SettingsStoreTest, DataDirectoryThatCannotBeCreatedIsAnError) {
    TempDir dir;
    // An ordinary file where a folder is needed makes the creation fail for root too, which a
    // missing permission would not.
    writeBytes(dir.path + "/file", "x");
    std::string message;
    auto store = SettingsStore::open(dir.path + "/file/data", message);
    EXPECT_FALSE(store);
    EXPECT_NE(message.find("cannot create the data directory"), std::string::npos) << message;
    EXPECT_NE(message.find(dir.path + "/file/data"), std::string::npos) << message;

    // An empty path is what defaultDataDir() gives when it finds no place for the save, so open()
    // must refuse it and say why.
    store = SettingsStore::open("", message);
    EXPECT_FALSE(store);
    EXPECT_FALSE(message.empty());
}

TEST(SettingsStoreTest, DefaultDataDirFollowsXdgThenHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // The values are copied because setenv() and unsetenv() may invalidate what getenv() returned.
    // Further down the old pointers are only compared with null.
    std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";

    setenv("XDG_DATA_HOME", "/xdg/data", 1);
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(SettingsStore::defaultDataDir(), "/xdg/data/lanehound");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(SettingsStore::defaultDataDir(), "/home/player/.local/share/lanehound");
    setenv("XDG_DATA_HOME", "relative/dir", 1);  // not absolute: ignored, as XDG says
    EXPECT_EQ(SettingsStore::defaultDataDir(), "/home/player/.local/share/lanehound");
    // Without either there is no place for the save: never the current folder.
    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    EXPECT_EQ(SettingsStore::defaultDataDir(), "");
    setenv("HOME", "relative", 1);
    // A relative HOME is refused like a relative XDG_DATA_HOME, since it would put the save
    // somewhere below the current folder.
    EXPECT_EQ(SettingsStore::defaultDataDir(), "");

    // The pointer tells a variable that was unset from one that was empty, which the copied string
    // cannot. Both are put back so that later tests in this process find the environment
    // unchanged.
    if (oldXdg)
        setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    if (oldHome)
        setenv("HOME", savedHome.c_str(), 1);
    else
        unsetenv("HOME");
}

}  // namespace
}  // namespace lh
