// The settings store: values by key, what a write survives (a killed process), and how a broken
// save file is moved aside for a fresh one.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/SettingsStore.h"

namespace lh {
namespace {

namespace fs = std::filesystem;

struct TempDir {
    std::string path;
    TempDir() {
        char tmpl[] = "/tmp/lh-store-XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::vector<std::string> brokenFiles() const {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(path)) {
            std::string name = e.path().filename().string();
            if (name.rfind("save.db.broken-", 0) == 0) out.push_back(name);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST(SettingsStoreTest, ValuesByKeyWithMissingDefaults) {
    auto store = SettingsStore::openInMemory();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getInt("Settings.Coins"), 0);
    EXPECT_EQ(store->getString("Settings.LastCyberBoxTime"), "");
    EXPECT_FALSE(store->hasKey("Settings.Coins"));

    EXPECT_TRUE(store->setInt("Settings.Coins", -250));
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
    EXPECT_TRUE(store->deleteKey("Never.Written"));

    auto entries = store->entries();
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
        auto store = SettingsStore::open(dir.path + "/nested/data", message);
        ASSERT_TRUE(store) << message;
        EXPECT_EQ(message, "");
        store->setInt("Settings.BestScore", 420);
        store->setString("Custom.Name", "Huski");
    }
    auto store = SettingsStore::open(dir.path + "/nested/data", message);
    ASSERT_TRUE(store) << message;
    EXPECT_EQ(message, "");
    EXPECT_EQ(store->getInt("Settings.BestScore"), 420);
    EXPECT_EQ(store->getString("Custom.Name"), "Huski");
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
        close(fds[0]);
        std::string message;
        auto store = SettingsStore::open(dir.path, message);
        if (!store) _exit(2);
        for (int i = 1; i < 1000000; ++i) {
            if (!store->setInt("Settings.Coins", i) || !store->setString("Settings.Text", std::to_string(i)))
                _exit(3);
            if (write(fds[1], &i, sizeof i) != sizeof i) _exit(4);
        }
        _exit(0);
    }
    close(fds[1]);
    int last = 0, value = 0;
    while (last < 150 && read(fds[0], &value, sizeof value) == sizeof value) last = value;
    kill(child, SIGKILL);
    while (read(fds[0], &value, sizeof value) == sizeof value) last = value;  // reported before death
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself with " << WEXITSTATUS(status);
    ASSERT_GE(last, 150);

    std::string message;
    auto store = SettingsStore::open(dir.path, message);
    ASSERT_TRUE(store) << message;
    EXPECT_EQ(message, "") << "a killed writer must not leave a broken save";
    EXPECT_TRUE(store->checkIntegrity());
    // The child may have finished one more write before it could report it.
    int coins = store->getInt("Settings.Coins");
    EXPECT_GE(coins, last);
    EXPECT_LE(coins, last + 1);
    int text = std::atoi(store->getString("Settings.Text").c_str());
    EXPECT_GE(text, last);
    EXPECT_LE(text, last + 1);
}

// The keys of one purchase go to disk together: a child keeps paying and owning in one
// transaction per step and is killed mid-loop; the save never holds one without the other.
TEST(SettingsStoreTest, ATransactionIsOnDiskWholeOrNotAtAll) {
    TempDir dir;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string message;
        auto store = SettingsStore::open(dir.path, message);
        if (!store) _exit(2);
        for (int i = 1; i < 1000000; ++i) {
            store->beginTransaction();
            store->setInt("Settings.Coins", -i);
            store->setInt("Shop.Bulldog.Helmet", i);
            if (!store->commitTransaction()) _exit(3);
        }
        _exit(0);
    }
    usleep(150 * 1000);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself with " << WEXITSTATUS(status);

    std::string message;
    auto store = SettingsStore::open(dir.path, message);
    ASSERT_TRUE(store) << message;
    EXPECT_GT(store->getInt("Shop.Bulldog.Helmet"), 0);
    EXPECT_EQ(store->getInt("Settings.Coins"), -store->getInt("Shop.Bulldog.Helmet"));
}

TEST(SettingsStoreTest, NestedTransactionsWriteAtTheOutermostCommit) {
    TempDir dir;
    std::string message;
    auto store = SettingsStore::open(dir.path, message);
    ASSERT_TRUE(store) << message;
    auto reader = [&] {
        std::string m;
        auto other = SettingsStore::open(dir.path, m);
        return other ? other->getInt("Settings.Coins") : -1;
    };
    ASSERT_TRUE(store->beginTransaction());
    ASSERT_TRUE(store->beginTransaction());
    store->setInt("Settings.Coins", 7);
    EXPECT_EQ(store->getInt("Settings.Coins"), 7) << "the writer reads its own open writes";
    EXPECT_TRUE(store->commitTransaction());
    EXPECT_TRUE(store->inTransaction());
    store->setInt("Settings.Diamonds", 3);
    EXPECT_TRUE(store->commitTransaction());
    EXPECT_FALSE(store->inTransaction());
    EXPECT_EQ(reader(), 7);
    EXPECT_FALSE(store->commitTransaction()) << "a commit without a begin is refused";
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(SettingsStoreTest, BrokenSaveFilesAreMovedAsideForAFreshStore) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> breakIt;
    };
    const Case cases[] = {
        {"empty", [](const std::string& p) { fs::resize_file(p, 0); }},
        {"truncated", [](const std::string& p) { fs::resize_file(p, fs::file_size(p) / 2 + 100); }},
        {"zeroed first page",
         [](const std::string& p) {
             std::string b = readBytes(p);
             std::fill(b.begin(), b.begin() + 4096, '\0');
             writeBytes(p, b);
         }},
        {"flipped byte in the magic header",
         [](const std::string& p) {
             std::string b = readBytes(p);
             b[3] = static_cast<char>(b[3] ^ 0x20);
             writeBytes(p, b);
         }},
        {"flipped byte in the page size",
         [](const std::string& p) {
             std::string b = readBytes(p);
             b[16] = static_cast<char>(b[16] ^ 0x01);
             writeBytes(p, b);
         }},
        {"not a database", [](const std::string& p) { writeBytes(p, "coins=300\nbest=42\n"); }},
        {"a directory in its place",
         [](const std::string& p) {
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
            store->setInt("Settings.Coins", 77);
        }
        const std::string path = dir.path + "/save.db";
        ASSERT_FALSE(fs::exists(path + "-wal")) << "closing must fold the log into the file";
        c.breakIt(path);

        auto store = SettingsStore::open(dir.path, message);
        ASSERT_TRUE(store) << message;
        EXPECT_NE(message.find("moved it to"), std::string::npos) << message;
        EXPECT_NE(message.find("save.db.broken-"), std::string::npos) << message;
        auto broken = dir.brokenFiles();
        ASSERT_EQ(broken.size(), 1u);
        EXPECT_EQ(broken[0].size(), std::string("save.db.broken-20260101-120000").size()) << broken[0];
        // The fresh store starts empty, takes writes and opens cleanly next time.
        EXPECT_FALSE(store->hasKey("Settings.Coins"));
        EXPECT_TRUE(store->setInt("Settings.Coins", 5));
        store.reset();
        store = SettingsStore::open(dir.path, message);
        ASSERT_TRUE(store) << message;
        EXPECT_EQ(message, "");
        EXPECT_EQ(store->getInt("Settings.Coins"), 5);
    }
}

TEST(SettingsStoreTest, SecondBreakInTheSameSecondKeepsTheFirstBrokenFile) {
    TempDir dir;
    std::string message;
    for (int i = 0; i < 2; ++i) {
        writeBytes(dir.path + "/save.db", "garbage garbage garbage");
        auto store = SettingsStore::open(dir.path, message);
        ASSERT_TRUE(store) << message;
    }
    EXPECT_EQ(dir.brokenFiles().size(), 2u);
}

TEST(SettingsStoreTest, DataDirectoryThatCannotBeCreatedIsAnError) {
    TempDir dir;
    writeBytes(dir.path + "/file", "x");
    std::string message;
    auto store = SettingsStore::open(dir.path + "/file/data", message);
    EXPECT_FALSE(store);
    EXPECT_NE(message.find("cannot create the data directory"), std::string::npos) << message;
    EXPECT_NE(message.find(dir.path + "/file/data"), std::string::npos) << message;

    store = SettingsStore::open("", message);
    EXPECT_FALSE(store);
    EXPECT_FALSE(message.empty());
}

TEST(SettingsStoreTest, DefaultDataDirFollowsXdgThenHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";

    setenv("XDG_DATA_HOME", "/xdg/data", 1);
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(SettingsStore::defaultDataDir(), "/xdg/data/lanehound");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(SettingsStore::defaultDataDir(), "/home/player/.local/share/lanehound");
    setenv("XDG_DATA_HOME", "relative/dir", 1);  // not absolute: ignored, as XDG says
    EXPECT_EQ(SettingsStore::defaultDataDir(), "/home/player/.local/share/lanehound");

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
