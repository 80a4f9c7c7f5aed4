// The persistent key-value store behind the player's saved data: integer or string values by
// key in one SQLite table (WAL journal, synchronous=FULL). Every setter is one committed write,
// so a value is on disk once the setter returns. A save file that cannot be used is moved aside
// and a fresh one started. Not a component; the engine owns one store.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace lh {

class SettingsStore {
public:
    // One saved value, as the state dump lists it.
    struct Entry {
        std::string key;
        bool isInt = false;
        int intValue = 0;
        std::string stringValue;
    };

    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // A store that lives only as long as the object (tests, the default engine store).
    static std::unique_ptr<SettingsStore> openInMemory();
    // Opens `<dir>/save.db`, creating the directory if needed. A save file that cannot be
    // opened, is not a database or fails its integrity check is renamed to
    // `save.db.broken-YYYYMMDD-HHMMSS` (with its -wal and -shm files), `message` says so and a
    // fresh store is returned. A directory that cannot be created or written gives nullptr and
    // the reason in `message`. `message` stays empty when nothing went wrong.
    static std::unique_ptr<SettingsStore> open(const std::string& dir, std::string& message);
    // $XDG_DATA_HOME/lanehound, else ~/.local/share/lanehound.
    static std::string defaultDataDir();

    // A missing key reads 0 (integers) or "" (strings); so does a key holding the other type.
    int getInt(std::string_view key) const;
    std::string getString(std::string_view key) const;
    bool hasKey(std::string_view key) const;
    // Each setter and deleteKey is one committed transaction. False when the write failed
    // (disk full, I/O error); the reason is in lastError().
    bool setInt(std::string_view key, int value);
    bool setString(std::string_view key, std::string_view value);
    bool deleteKey(std::string_view key);

    // Groups writes: between beginTransaction() and commitTransaction() the setters join one
    // transaction instead of committing each on its own, so that a kill in between leaves
    // either none or all of them on disk. Pairs nest; only the outermost commit writes. If a
    // write inside failed, the commit rolls everything back and returns false.
    bool beginTransaction();
    bool commitTransaction();
    bool inTransaction() const { return m_depth > 0; }

    std::vector<std::string> keys() const;  // sorted
    std::vector<Entry> entries() const;     // sorted by key
    // Runs the full integrity check; true when the file is sound.
    bool checkIntegrity() const;

    const std::string& path() const { return m_path; }  // "" for an in-memory store
    const std::string& lastError() const { return m_lastError; }

private:
    SettingsStore() = default;
    bool prepare();
    bool step(sqlite3_stmt* s) const;

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_get = nullptr;
    sqlite3_stmt* m_has = nullptr;
    sqlite3_stmt* m_setInt = nullptr;
    sqlite3_stmt* m_setString = nullptr;
    sqlite3_stmt* m_delete = nullptr;
    std::string m_path;
    mutable std::string m_lastError;
    int m_depth = 0;              // open beginTransaction() calls
    mutable bool m_txFailed = false;  // a write inside the open transaction failed
};

}  // namespace lh
