// The persistent key-value store behind the player's saved data: integer or string values by
// key in one SQLite table (WAL journal, synchronous=FULL). Every setter is one committed write,
// so a value is on disk once the setter returns true. Only a damaged save file (corrupt, not a
// database, failing its integrity check, or a table of another shape) is moved aside; a save that
// cannot be written right now (full disk, read-only file, locked) is kept where it is: the store
// then keeps the changes in memory, retries them, and says so. Not a component; the engine owns
// one store.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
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
        std::int64_t intValue = 0;
        std::string stringValue;
    };

    struct OpenResult {
        enum class Outcome {
            Opened,     // an existing save, sound and writable
            Created,    // no save yet: a fresh one was made
            Recovered,  // a damaged save was moved aside and a fresh one started
            Degraded,   // the save was read but cannot be written now: changes stay in memory
            Failed,     // nothing usable: the game must not start (the save is left as it is)
        };
        std::unique_ptr<SettingsStore> store;  // null only when Failed
        Outcome outcome = Outcome::Failed;
        std::string message;  // what happened, for stderr and the log; empty for Opened/Created
    };

    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // A store that lives only as long as the object (tests, the default engine store).
    static std::unique_ptr<SettingsStore> openInMemory();
    // Opens `<dir>/save.db`, creating the directory if needed. See OpenResult for what each
    // outcome means; a save is moved aside (renamed `save.db.broken-YYYYMMDD-HHMMSS` with its
    // -wal and -shm files) only when it is damaged, and the values a wrongly shaped but readable
    // table held are carried over into the fresh save.
    static OpenResult openDir(const std::string& dir);
    // The same, for callers that only need the store: null when Failed; `message` as above.
    static std::unique_ptr<SettingsStore> open(const std::string& dir, std::string& message);
    // $XDG_DATA_HOME/lanehound, else $HOME/.local/share/lanehound; "" when neither is set to an
    // absolute path (the caller must then be told where to keep the save).
    static std::string defaultDataDir();

    // A missing key reads 0 (integers) or "" (strings); so does a key holding the other type.
    // getInt clamps a stored 64-bit value into the int range; getInt64 gives it as stored.
    int getInt(std::string_view key) const;
    std::int64_t getInt64(std::string_view key) const;
    std::string getString(std::string_view key) const;
    bool hasKey(std::string_view key) const;
    bool isInt(std::string_view key) const;
    bool isString(std::string_view key) const;

    // Each setter and deleteKey is one committed transaction and answers true once the change
    // is on disk. False when it is not (disk full, read-only file, locked, refused): the change
    // is kept in memory, every getter sees it, and it is written by a later retry (pump(),
    // retryNow(), the next setter once the retry is due). lastError() says why.
    bool setInt(std::string_view key, std::int64_t value);
    bool setString(std::string_view key, std::string_view value);
    bool deleteKey(std::string_view key);

    // Groups writes: between beginTransaction() and commitTransaction() the setters join one
    // transaction instead of committing each on its own, so that a kill in between leaves
    // either none or all of them on disk. Pairs nest; only the outermost commit writes. If the
    // transaction cannot be written, commit returns false and its writes stay in memory, still
    // together: a retry writes everything unsaved in one transaction.
    bool beginTransaction();
    bool commitTransaction();
    bool inTransaction() const { return m_depth > 0; }

    std::vector<std::string> keys() const;  // sorted
    std::vector<Entry> entries() const;     // sorted by key
    // Runs the full integrity check of the file; true when it is sound (always, in memory).
    bool checkIntegrity() const;

    // Changes not on disk yet, by key (sorted); empty when everything is saved.
    std::vector<std::string> unsavedKeys() const;
    bool hasUnsavedChanges() const { return !m_pending.empty(); }
    // Counts the times writing started to fail (a failure after everything had been saved);
    // a watcher compares it to tell a new problem from one it has already reported.
    int failureEpisodes() const { return m_failureEpisodes; }
    // Counts the times everything unsaved was written after a failure.
    int recoveries() const { return m_recoveries; }
    // Counts the commits that reached the file (a setter's, a transaction's, a retry's). The
    // browser's frontend copies the save to lasting storage when it has moved.
    std::uint64_t commits() const { return m_commits; }
    // The save could not be written from the start (openDir's Degraded; its message said so).
    bool degradedAtOpen() const { return m_degradedAtOpen; }
    // Writes the unsaved changes if a retry is due (kRetrySeconds after the last failure, on the
    // caller's real-time clock, so a headless run retries at the same frames every time); called
    // once a frame. A setter between two pumps retries too once it is due. Answers true when
    // nothing is left unsaved.
    bool pump(double realSeconds);
    // Writes the unsaved changes now, whatever the interval (exit, tests).
    bool retryNow();
    static constexpr double kRetrySeconds = 2.0;

    const std::string& path() const { return m_path; }  // "" for an in-memory store
    const std::string& lastError() const { return m_lastError; }

private:
    struct Value {
        bool isInt = false;
        std::int64_t intValue = 0;
        std::string stringValue;
    };
    using ValueMap = std::map<std::string, Value, std::less<>>;
    // A pending change: the value to write, or none for a deletion.
    using PendingMap = std::map<std::string, std::optional<Value>, std::less<>>;

    SettingsStore() = default;
    bool prepare();
    bool load();
    void closeDb();
    bool reopenWritable();
    const Value* find(std::string_view key) const;
    bool change(std::string_view key, const Value* value);
    bool writeRow(std::string_view key, const Value* value);
    bool writePending();
    bool flush();
    bool retryDue() const;
    void failed();
    void rollbackIfOpen();
    static void record(PendingMap& into, std::string_view key, const Value* value);

    sqlite3* m_db = nullptr;
    bool m_readOnly = false;  // the connection was opened read-only: writes need a reopen
    sqlite3_stmt* m_setInt = nullptr;
    sqlite3_stmt* m_setString = nullptr;
    sqlite3_stmt* m_delete = nullptr;
    sqlite3_stmt* m_begin = nullptr;
    sqlite3_stmt* m_commit = nullptr;
    std::string m_path;
    std::string m_lastError;

    // Every saved value as the game sees it: the file's rows plus the unsaved changes. The data
    // folder's lock makes this process the file's only writer, so the copy cannot go stale.
    ValueMap m_values;
    PendingMap m_pending;     // changes the file does not hold yet
    PendingMap m_txWrites;    // changes of the open transaction
    int m_depth = 0;          // open beginTransaction() calls
    bool m_txOnDisk = false;  // the open transaction is being written to the file
    double m_now = 0;         // the real time of the last pump()
    double m_retryAt = 0;     // no retry before this real time
    bool m_failing = false;   // a change failed and nothing has been saved since
    int m_failureEpisodes = 0;
    int m_recoveries = 0;
    std::uint64_t m_commits = 0;
    bool m_degradedAtOpen = false;
};

}  // namespace lh
