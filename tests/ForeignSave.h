// Another program at the save file: running SQL on it, or holding a lock on it.
#pragma once

#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace lh::test {

// SQL on a save file, as another program would run it.
inline void runSql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

// A child process takes a write lock on the save (readers still read) or an exclusive one that
// keeps readers out too, and holds it until release().
class ForeignSaveLock {
public:
    ForeignSaveLock() = default;
    ForeignSaveLock(const ForeignSaveLock&) = delete;
    ForeignSaveLock& operator=(const ForeignSaveLock&) = delete;
    ~ForeignSaveLock() { release(); }

    // False when the child could not start or take the lock.
    bool hold(const std::string& savePath, bool exclusive) {
        release();
        int toChild[2], fromChild[2];
        if (pipe(toChild) != 0) return false;
        if (pipe(fromChild) != 0) {
            close(toChild[0]);
            close(toChild[1]);
            return false;
        }
        m_child = fork();
        if (m_child == 0) {
            sqlite3* db = nullptr;
            sqlite3_open(savePath.c_str(), &db);
            const char* sql = exclusive ? "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                                          "UPDATE settings SET value = value WHERE key = 'x';"
                                        : "BEGIN IMMEDIATE;";
            char ready = sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK ? 'y' : 'n';
            if (write(fromChild[1], &ready, 1) != 1) _exit(2);
            char go;
            if (read(toChild[0], &go, 1) != 1) _exit(3);
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            _exit(0);
        }
        close(toChild[0]);
        close(fromChild[1]);
        m_go = toChild[1];
        char ready = 0;
        const bool held = m_child > 0 && read(fromChild[0], &ready, 1) == 1 && ready == 'y';
        close(fromChild[0]);
        if (!held) release();
        return held;
    }

    // The child commits, lets go and ends.
    void release() {
        if (m_child > 0) {
            if (write(m_go, "g", 1) != 1) kill(m_child, SIGKILL);
            waitpid(m_child, nullptr, 0);
        }
        if (m_go >= 0) close(m_go);
        m_child = -1;
        m_go = -1;
    }

private:
    pid_t m_child = -1;
    int m_go = -1;
};

}  // namespace lh::test
