#include "platform/SettingsStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>

namespace lh {

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";
// The table as SQLite keeps its definition once kSchema has made it.
constexpr const char* kStoredSchema =
    "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";

// Start-up may wait for a lock a little; a write during play must not hold a frame for long.
constexpr int kOpenBusyMs = 2000;
constexpr int kPlayBusyMs = 100;

// What stands in the way of a save file. Only Damaged lets the game move it aside.
enum class Fault { None, Damaged, Locked, Full, ReadOnly, Unreadable };

Fault classify(int rc) {
    switch (rc & 0xff) {
        case SQLITE_OK:
        case SQLITE_ROW:
        case SQLITE_DONE:
            return Fault::None;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return Fault::Damaged;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return Fault::Locked;
        case SQLITE_FULL:
            return Fault::Full;
        case SQLITE_READONLY:
        case SQLITE_PERM:
            return Fault::ReadOnly;
        default:
            return Fault::Unreadable;
    }
}

// Why a write did not reach the file, in the player's words, with SQLite's own after it.
std::string describeWriteError(int rc, const char* sqliteMessage) {
    std::string m = sqliteMessage ? sqliteMessage : "unknown error";
    switch (rc & 0xff) {
        case SQLITE_FULL:
            return "the disk is full";
        case SQLITE_READONLY:
        case SQLITE_PERM:
            return "the save file is read-only";
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return "the save file is locked by another program";
        case SQLITE_CONSTRAINT:
            return "the save file refused the change (" + m + ")";
        case SQLITE_IOERR:
            return "the disk reported an input/output error (" + m + ")";
        default:
            return m;
    }
}

// mkdir -p; false with errno set when some part cannot be made or is not a directory.
bool makeDirs(const std::string& dir) {
    if (dir.empty()) {
        errno = ENOENT;
        return false;
    }
    std::string part;
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        pos = dir.find('/', pos + 1);
        part = dir.substr(0, pos);
        if (part.empty()) continue;
        struct stat st {};
        if (stat(part.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) {
                errno = ENOTDIR;
                return false;
            }
            continue;
        }
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    return true;
}

bool fileExists(const std::string& p) {
    struct stat st {};
    return lstat(p.c_str(), &st) == 0;
}

long long fileSize(const std::string& p) {
    struct stat st {};
    if (stat(p.c_str(), &st) != 0) return -1;
    return static_cast<long long>(st.st_size);
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A rename is only durable once the folder that holds the name is synced.
void syncFolder(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::string stamp() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Moves the save file and its journal files aside under a name that keeps the time of the
// move; a second break within the same second gets a numbered name rather than overwriting.
bool moveAside(const std::string& path, std::string& movedTo, std::string& error) {
    std::string base = path + ".broken-" + stamp();
    std::string target = base;
    for (int n = 2; fileExists(target) || fileExists(target + "-wal") || fileExists(target + "-shm"); ++n)
        target = base + "-" + std::to_string(n);
    if (fileExists(path) && std::rename(path.c_str(), target.c_str()) != 0) {
        error = std::strerror(errno);
        return false;
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        std::string from = path + suffix;
        if (fileExists(from) && std::rename(from.c_str(), (target + suffix).c_str()) != 0) {
            error = std::strerror(errno);
            return false;
        }
    }
    syncFolder(folderOf(path));
    movedTo = target;
    return true;
}

int exec(sqlite3* db, const char* sql, std::string& error) {
    char* msg = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) {
        error = msg ? msg : sqlite3_errmsg(db);
        sqlite3_free(msg);
    }
    return rc;
}

// The first column of the first row as text ("" for none or NULL); SQLITE_OK or the error.
int queryText(sqlite3* db, const char* sql, std::string& out) {
    out.clear();
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        if (const unsigned char* text = sqlite3_column_text(s, 0))
            out.assign(reinterpret_cast<const char*>(text),
                       static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        rc = SQLITE_OK;
    }
    sqlite3_finalize(s);
    return rc;
}

int queryCount(sqlite3* db, const char* sql, long long& out) {
    std::string text;
    const int rc = queryText(db, sql, text);
    out = rc == SQLITE_OK ? std::atoll(text.c_str()) : 0;
    return rc;
}

// Lower case, without blanks or quotes: two definitions that differ only in layout compare equal.
std::string normalised(std::string_view sql) {
    std::string out;
    for (char c : sql) {
        if (std::isspace(static_cast<unsigned char>(c)) || c == '"' || c == '\'' || c == '`' || c == '[' ||
            c == ']')
            continue;
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// Hardens a connection against a hostile file: no schema-defined functions, no writes to
// SQLite's own tables, and a wait for locks held by others.
void harden(sqlite3* db, int busyMs) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_busy_timeout(db, busyMs);
}

struct Row {
    std::string key;
    bool isInt = false;
    std::int64_t intValue = 0;
    std::string stringValue;
};

// One look at a save file: a connection that can read it, or what stands in the way.
struct Probe {
    sqlite3* db = nullptr;
    Fault fault = Fault::None;
    std::string detail;
    bool hasTable = true;
    // A readable table of the wrong shape: the rows that can be carried over, and those not.
    bool salvage = false;
    std::vector<Row> rows;
    long long unreadableRows = 0;

    void close() {
        if (db) sqlite3_close_v2(db);
        db = nullptr;
    }
    Probe& fail(int rc) {
        fault = classify(rc);
        if (fault == Fault::None) fault = Fault::Unreadable;
        detail = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        // A log index that cannot grow on a full disk comes back as an input/output error.
        const int sysErr = db ? sqlite3_system_errno(db) : 0;
        if (fault == Fault::Unreadable && (sysErr == ENOSPC || sysErr == EDQUOT)) {
            fault = Fault::Full;
            detail = std::strerror(sysErr);
        }
        close();
        return *this;
    }
    Probe& damaged(std::string why, bool canSalvage) {
        fault = Fault::Damaged;
        detail = std::move(why);
        salvage = canSalvage;
        return *this;
    }
};

void readSalvage(Probe& p) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(p.db, "SELECT key, value FROM settings", -1, &s, nullptr) != SQLITE_OK) {
        p.salvage = false;
        return;
    }
    while (sqlite3_step(s) == SQLITE_ROW) {
        const int valueType = sqlite3_column_type(s, 1);
        if (sqlite3_column_type(s, 0) != SQLITE_TEXT ||
            (valueType != SQLITE_INTEGER && valueType != SQLITE_TEXT)) {
            ++p.unreadableRows;
            continue;
        }
        Row r;
        r.key.assign(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                     static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
        r.isInt = valueType == SQLITE_INTEGER;
        if (r.isInt)
            r.intValue = sqlite3_column_int64(s, 1);
        else
            r.stringValue.assign(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)),
                                 static_cast<std::size_t>(sqlite3_column_bytes(s, 1)));
        p.rows.push_back(std::move(r));
    }
    sqlite3_finalize(s);
}

// The settings table must be the one the game makes: a table (not a view), with text keys as
// its only primary key, and integer or text values, nothing more.
Probe& checkShape(Probe& p, bool writable) {
    std::string type;
    int rc = queryText(p.db, "SELECT type FROM sqlite_schema WHERE lower(name) = 'settings'", type);
    if (rc != SQLITE_OK) return p.fail(rc);
    if (type.empty()) {
        // A sound database without our table holds nothing of ours: the table is simply made.
        if (!writable) {
            p.hasTable = false;
            return p;
        }
        std::string error;
        rc = exec(p.db, kSchema, error);
        return rc == SQLITE_OK ? p : p.fail(rc);
    }
    if (type != "table") return p.damaged("\"settings\" is a " + type + ", not a table", false);

    std::string sql;
    rc = queryText(p.db, "SELECT sql FROM sqlite_schema WHERE lower(name) = 'settings'", sql);
    if (rc != SQLITE_OK) return p.fail(rc);
    long long extras = 0, badKeys = 0, badValues = 0, pkColumns = 0;
    rc = queryCount(p.db,
                    "SELECT count(*) FROM sqlite_schema WHERE type IN ('index', 'trigger') AND "
                    "lower(tbl_name) = 'settings' AND sql IS NOT NULL",
                    extras);
    if (rc != SQLITE_OK) return p.fail(rc);
    const bool sameDefinition = normalised(sql) == normalised(kStoredSchema);
    if (sameDefinition && extras == 0) {
        rc = queryCount(p.db, "SELECT count(*) FROM settings WHERE typeof(value) NOT IN ('integer', 'text')",
                        badValues);
        if (rc != SQLITE_OK) return p.fail(rc);
        if (badValues == 0) return p;
        p.damaged(std::to_string(badValues) + (badValues == 1 ? " value is" : " values are") +
                      " neither an integer nor text",
                  true);
        readSalvage(p);
        return p;
    }
    std::string why;
    if (queryCount(p.db, "SELECT count(*) FROM pragma_table_info('settings') WHERE pk > 0 AND name = 'key'",
                   pkColumns) == SQLITE_OK &&
        pkColumns == 0)
        why = "the settings table has no primary key on its keys";
    else if (!sameDefinition)
        why = "the settings table is not the game's (other columns or constraints)";
    else
        why = "the settings table carries indexes or triggers the game does not make";
    if (queryCount(p.db, "SELECT count(*) FROM settings WHERE key IS NULL", badKeys) == SQLITE_OK &&
        badKeys > 0)
        why += ", " + std::to_string(badKeys) + (badKeys == 1 ? " row has" : " rows have") + " no key";
    p.damaged(why, true);
    readSalvage(p);
    return p;
}

// A file name as an SQLite address that reads the file as it stands, taking no locks.
std::string immutableUri(const std::string& path) {
    std::string uri = "file:";
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
            uri += buf;
        } else {
            uri += c;
        }
    }
    return uri + "?immutable=1";
}

// Opens the file and, when `full`, checks it whole: the integrity check reads every page, so
// that damage shows here rather than at some later read. `fileAlone`: a writable open was
// refused for want of room or of permission, not for a lock.
Probe probe(const std::string& path, bool writable, bool full, bool fileAlone = false) {
    Probe p;
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return p.damaged("a folder stands where the save file should be", false);
        if (!S_ISREG(st.st_mode)) return p.damaged("it is not a regular file", false);
    }
    int rc = sqlite3_open_v2(path.c_str(), &p.db, writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY,
                             nullptr);
    if (rc != SQLITE_OK) return p.fail(rc);
    harden(p.db, kOpenBusyMs);
    std::string error;
    if (!writable && fileAlone && fileSize(path + "-wal") <= 0 && !fileExists(path + "-journal")) {
        // The log holds nothing, so the file alone is the whole save (an index beside it is what a
        // failed open began). It is read as it stands, without locks (the data folder's lock keeps
        // every other copy of the game from writing it meanwhile) and without making a log and an
        // index: made beside a read-only file they would be read-only too, and keep every later
        // start from writing the save once the file is writable again.
        p.close();
        rc = sqlite3_open_v2(immutableUri(path).c_str(), &p.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                             nullptr);
        if (rc != SQLITE_OK) return p.fail(rc);
        harden(p.db, kOpenBusyMs);
    } else if (!writable && fileSize(path + "-wal") <= 0 && !fileExists(path + "-shm")) {
        // A read-only folder: the log's index cannot be made, so SQLite would refuse to read. With
        // no log holding anything, the file alone is the whole save and may be read as it stands.
        // Only then: a lock held by another program must still keep the game out.
        std::string ignored;
        const int first = queryText(p.db, "SELECT count(*) FROM sqlite_schema", ignored);
        if (first == SQLITE_READONLY || first == SQLITE_CANTOPEN) {
            p.close();
            rc = sqlite3_open_v2(immutableUri(path).c_str(), &p.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                                 nullptr);
            if (rc != SQLITE_OK) return p.fail(rc);
            harden(p.db, kOpenBusyMs);
        }
    }
    if (writable) {
        // SQLite quietly opens a file it may not write read-only; every later write would fail.
        if (sqlite3_db_readonly(p.db, "main") == 1) {
            p.close();
            p.fault = Fault::ReadOnly;
            p.detail = "it is read-only";
            return p;
        }
        if ((rc = exec(p.db, "PRAGMA journal_mode=WAL", error)) != SQLITE_OK) return p.fail(rc);
        if ((rc = exec(p.db, "PRAGMA synchronous=FULL", error)) != SQLITE_OK) return p.fail(rc);
        // A reopen after the file was read-only: its shape was checked at the start.
        if (!full && (rc = exec(p.db, kSchema, error)) != SQLITE_OK) return p.fail(rc);
    }
    if (!full) return p;
    std::string check;
    if ((rc = queryText(p.db, "PRAGMA integrity_check", check)) != SQLITE_OK) return p.fail(rc);
    if (check != "ok") {
        p.damaged("integrity check failed: " + check, false);
        p.close();
        return p;
    }
    checkShape(p, writable);
    if (p.fault != Fault::None) p.close();
    return p;
}

// The first start is atomic: the new save is made whole under another name and then renamed
// into place, so a kill at any moment leaves either no save or a sound, empty one.
bool createFresh(const std::string& path, std::string& error) {
    const std::string tmp = path + ".new";
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) ::unlink((tmp + suffix).c_str());
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(tmp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) rc = exec(db, "PRAGMA synchronous=FULL", error);
    if (rc == SQLITE_OK) rc = exec(db, kSchema, error);
    if (rc != SQLITE_OK) {
        error = describeWriteError(rc, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        for (const char* suffix : {"", "-journal"}) ::unlink((tmp + suffix).c_str());
        return false;
    }
    sqlite3_close_v2(db);
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        error = std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    syncFolder(folderOf(path));
    return true;
}

const char* faultWords(Fault f) {
    switch (f) {
        case Fault::Locked:
            return "it is locked by another program";
        case Fault::Full:
            return "the disk is full";
        case Fault::ReadOnly:
            return "it is read-only";
        default:
            return nullptr;
    }
}

std::string why(const Probe& p) {
    const char* words = faultWords(p.fault);
    if (!words) return p.detail;
    return p.detail.empty() || p.detail == words ? std::string(words) : std::string(words) + ": " + p.detail;
}

}  // namespace

SettingsStore::~SettingsStore() {
    if (!m_pending.empty() && m_depth == 0) flush();
    closeDb();
}

void SettingsStore::closeDb() {
    for (sqlite3_stmt** s : {&m_setInt, &m_setString, &m_delete, &m_begin, &m_commit}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (m_db) sqlite3_close_v2(m_db);
    m_db = nullptr;
}

bool SettingsStore::prepare() {
    struct Q {
        sqlite3_stmt** stmt;
        const char* sql;
    };
    const Q qs[] = {
        {&m_setInt,
         "INSERT INTO settings(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = ?2"},
        {&m_setString,
         "INSERT INTO settings(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = ?2"},
        {&m_delete, "DELETE FROM settings WHERE key = ?1"},
        {&m_begin, "BEGIN IMMEDIATE"},
        {&m_commit, "COMMIT"},
    };
    for (const Q& q : qs) {
        if (sqlite3_prepare_v3(m_db, q.sql, -1, SQLITE_PREPARE_PERSISTENT, q.stmt, nullptr) != SQLITE_OK) {
            m_lastError = sqlite3_errmsg(m_db);
            return false;
        }
    }
    return true;
}

bool SettingsStore::load() {
    m_values.clear();
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(m_db, "SELECT key, value FROM settings", -1, &s, nullptr) != SQLITE_OK) {
        m_lastError = sqlite3_errmsg(m_db);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const unsigned char* key = sqlite3_column_text(s, 0);
        if (!key) continue;
        Value v;
        v.isInt = sqlite3_column_type(s, 1) == SQLITE_INTEGER;
        if (v.isInt) {
            v.intValue = sqlite3_column_int64(s, 1);
        } else if (const unsigned char* text = sqlite3_column_text(s, 1)) {
            v.stringValue.assign(reinterpret_cast<const char*>(text),
                                 static_cast<std::size_t>(sqlite3_column_bytes(s, 1)));
        }
        m_values[std::string(reinterpret_cast<const char*>(key),
                             static_cast<std::size_t>(sqlite3_column_bytes(s, 0)))] = std::move(v);
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) {
        m_lastError = sqlite3_errmsg(m_db);
        return false;
    }
    return true;
}

std::unique_ptr<SettingsStore> SettingsStore::openInMemory() {
    std::unique_ptr<SettingsStore> store(new SettingsStore());
    if (sqlite3_open_v2(":memory:", &store->m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK)
        return nullptr;
    if (exec(store->m_db, kSchema, store->m_lastError) != SQLITE_OK || !store->prepare()) return nullptr;
    return store;
}

SettingsStore::OpenResult SettingsStore::openDir(const std::string& dir) {
    using Outcome = OpenResult::Outcome;
    OpenResult r;
    auto failWith = [&](std::string message) {
        r.outcome = Outcome::Failed;
        r.message = std::move(message);
        r.store.reset();
        return std::move(r);
    };
    if (!makeDirs(dir))
        return failWith("cannot create the data directory " + dir + ": " + std::strerror(errno));
    const std::string path = dir + "/save.db";

    struct stat st {};
    bool exists = lstat(path.c_str(), &st) == 0;
    // An empty file with no log is a first start cut short before anything was saved (as older
    // versions could leave it): there is nothing in it to keep or to report.
    if (exists && S_ISREG(st.st_mode) && st.st_size == 0 && fileSize(path + "-wal") <= 0) {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) ::unlink((path + suffix).c_str());
        exists = false;
    }
    bool created = false;
    if (!exists) {
        std::string error;
        if (!createFresh(path, error)) return failWith("cannot create the save file " + path + ": " + error);
        created = true;
    }

    Probe p = probe(path, true, true);
    bool readOnly = false;
    if (p.fault != Fault::None && p.fault != Fault::Damaged) {
        // Not damaged, only not writable now: read what it holds and keep it where it is.
        Probe ro = probe(path, false, true, p.fault == Fault::Full || p.fault == Fault::ReadOnly);
        if (ro.fault == Fault::None) {
            ro.detail = why(p);
            p = std::move(ro);
            readOnly = true;
        } else if (ro.fault == Fault::Damaged) {
            p = std::move(ro);
        } else if (p.fault == Fault::Locked || ro.fault == Fault::Locked) {
            return failWith("the save file " + path +
                            " is locked by another program; it is left as it is (close that program and "
                            "start again)");
        } else {
            return failWith("cannot read the save file " + path + " (" + why(p) + "); it is left as it is");
        }
    }

    std::string recovered;
    if (p.fault == Fault::Damaged) {
        std::string movedTo, moveError;
        if (!moveAside(path, movedTo, moveError))
            return failWith("the save file " + path + " is damaged (" + p.detail +
                            ") and could not be moved aside: " + moveError);
        recovered = "the save file " + path + " was damaged (" + p.detail + "); moved it to " + movedTo +
                    " and started a fresh save";
        std::string error;
        if (!createFresh(path, error))
            return failWith(recovered + ", but the fresh save could not be created: " + error);
        std::vector<Row> rows = std::move(p.rows);
        const bool salvage = p.salvage;
        const long long unreadable = p.unreadableRows;
        p = probe(path, true, true);
        if (p.fault != Fault::None)
            return failWith(recovered + ", but the fresh save cannot be used: " + why(p));
        if (salvage && !rows.empty()) {
            recovered += ", carrying over the " + std::to_string(rows.size()) + " values it could read";
            if (unreadable > 0) recovered += " (" + std::to_string(unreadable) + " could not be read)";
        }
        p.rows = std::move(rows);
    }

    std::unique_ptr<SettingsStore> store(new SettingsStore());
    store->m_db = p.db;
    store->m_path = path;
    store->m_readOnly = readOnly;
    p.db = nullptr;
    // A read-only file without the table holds nothing yet; its statements come with the reopen.
    if (p.hasTable) {
        if (!store->prepare())
            return failWith("cannot use the save file " + path + ": " + store->m_lastError);
        if (!store->load()) return failWith("cannot read the save file " + path + ": " + store->m_lastError);
    }
    sqlite3_busy_timeout(store->m_db, kPlayBusyMs);

    if (!p.rows.empty()) {
        // The carried-over values go into the fresh save in one write, as a purchase would.
        store->beginTransaction();
        for (const Row& row : p.rows) {
            if (row.isInt)
                store->setInt(row.key, row.intValue);
            else
                store->setString(row.key, row.stringValue);
        }
        store->commitTransaction();
    }

    r.store = std::move(store);
    if (!recovered.empty()) {
        r.outcome = Outcome::Recovered;
        r.message = recovered;
    } else if (readOnly) {
        r.outcome = Outcome::Degraded;
        r.message = "the save file " + path + " cannot be written (" + p.detail +
                    "); playing with the progress it holds, keeping changes in memory and saving them as "
                    "soon as it can";
        r.store->m_lastError = p.detail;
        r.store->m_failureEpisodes = 1;
        r.store->m_failing = true;
        r.store->m_degradedAtOpen = true;
    } else {
        r.outcome = created ? Outcome::Created : Outcome::Opened;
    }
    return r;
}

std::unique_ptr<SettingsStore> SettingsStore::open(const std::string& dir, std::string& message) {
    OpenResult r = openDir(dir);
    message = r.message;
    return std::move(r.store);
}

std::string SettingsStore::defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/lanehound";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.local/share/lanehound";
    return "";
}

bool SettingsStore::reopenWritable() {
    if (m_path.empty()) return false;
    Probe p = probe(m_path, true, false);
    if (p.fault != Fault::None) {
        m_lastError = why(p);
        return false;
    }
    closeDb();
    m_db = p.db;
    p.db = nullptr;
    m_readOnly = false;
    sqlite3_busy_timeout(m_db, kPlayBusyMs);
    if (!prepare()) {
        // Without its statements the connection is no use: go on reading from memory.
        closeDb();
        m_readOnly = true;
        return false;
    }
    return true;
}

const SettingsStore::Value* SettingsStore::find(std::string_view key) const {
    auto it = m_values.find(key);
    return it == m_values.end() ? nullptr : &it->second;
}

int SettingsStore::getInt(std::string_view key) const {
    const std::int64_t v = getInt64(key);
    return static_cast<int>(
        std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

std::int64_t SettingsStore::getInt64(std::string_view key) const {
    const Value* v = find(key);
    return v && v->isInt ? v->intValue : 0;
}

std::string SettingsStore::getString(std::string_view key) const {
    const Value* v = find(key);
    return v && !v->isInt ? v->stringValue : std::string();
}

bool SettingsStore::hasKey(std::string_view key) const {
    return find(key) != nullptr;
}

bool SettingsStore::isInt(std::string_view key) const {
    const Value* v = find(key);
    return v && v->isInt;
}

bool SettingsStore::isString(std::string_view key) const {
    const Value* v = find(key);
    return v && !v->isInt;
}

bool SettingsStore::setInt(std::string_view key, std::int64_t value) {
    // Rebinding the same Value keeps a write free of allocations for an existing key.
    auto it = m_values.find(key);
    if (it != m_values.end() && it->second.isInt) {
        it->second.intValue = value;
        return change(key, &it->second);
    }
    Value v;
    v.isInt = true;
    v.intValue = value;
    if (it != m_values.end()) {
        it->second = std::move(v);
        return change(key, &it->second);
    }
    return change(key, &m_values.emplace(std::string(key), std::move(v)).first->second);
}

bool SettingsStore::setString(std::string_view key, std::string_view value) {
    auto it = m_values.find(key);
    if (it == m_values.end()) it = m_values.emplace(std::string(key), Value{}).first;
    it->second.isInt = false;
    it->second.intValue = 0;
    it->second.stringValue.assign(value.data(), value.size());
    return change(key, &it->second);
}

bool SettingsStore::deleteKey(std::string_view key) {
    auto it = m_values.find(key);
    if (it != m_values.end()) m_values.erase(it);
    return change(key, nullptr);
}

void SettingsStore::record(PendingMap& into, std::string_view key, const Value* value) {
    auto it = into.find(key);
    if (it == into.end()) it = into.emplace(std::string(key), std::nullopt).first;
    if (value)
        it->second = *value;
    else
        it->second.reset();
}

bool SettingsStore::change(std::string_view key, const Value* value) {
    if (m_depth > 0) {
        record(m_txWrites, key, value);
        if (m_txOnDisk && !writeRow(key, value)) {
            failed();
            rollbackIfOpen();
            m_txOnDisk = false;
        }
        return m_txOnDisk;
    }
    if (m_pending.empty() && !m_readOnly) {
        if (writeRow(key, value)) {
            ++m_commits;
            return true;
        }
        record(m_pending, key, value);
        failed();
        return false;
    }
    record(m_pending, key, value);
    return retryDue() && flush();
}

bool SettingsStore::writeRow(std::string_view key, const Value* value) {
    if (!m_db || !m_setInt) {
        m_lastError = "the save file is not open";
        return false;
    }
    sqlite3_stmt* s;
    if (!value) {
        s = m_delete;
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    } else if (value->isInt) {
        s = m_setInt;
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int64(s, 2, value->intValue);
    } else {
        s = m_setString;
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_text(s, 2, value->stringValue.data(), static_cast<int>(value->stringValue.size()),
                          SQLITE_STATIC);
    }
    const int rc = sqlite3_step(s);
    const bool ok = rc == SQLITE_DONE || rc == SQLITE_ROW;
    if (!ok) m_lastError = describeWriteError(rc, sqlite3_errmsg(m_db));
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return ok;
}

bool SettingsStore::writePending() {
    for (const auto& [key, value] : m_pending)
        if (!writeRow(key, value ? &*value : nullptr)) return false;
    return true;
}

namespace {
bool stepOnce(sqlite3* db, sqlite3_stmt* s, std::string& error) {
    const int rc = sqlite3_step(s);
    const bool ok = rc == SQLITE_DONE || rc == SQLITE_ROW;
    if (!ok) error = describeWriteError(rc, sqlite3_errmsg(db));
    sqlite3_reset(s);
    return ok;
}
}  // namespace

bool SettingsStore::flush() {
    if (m_pending.empty()) return true;
    m_retryAt = m_now + kRetrySeconds;
    if (m_readOnly && !reopenWritable()) return false;
    if (!m_db || !m_begin || !stepOnce(m_db, m_begin, m_lastError)) return false;
    if (!writePending() || !stepOnce(m_db, m_commit, m_lastError)) {
        rollbackIfOpen();
        return false;
    }
    m_pending.clear();
    m_failing = false;
    ++m_recoveries;
    ++m_commits;
    return true;
}

bool SettingsStore::retryDue() const {
    return m_now >= m_retryAt;
}

void SettingsStore::failed() {
    m_retryAt = m_now + kRetrySeconds;
    if (!m_failing) {
        m_failing = true;
        ++m_failureEpisodes;
    }
}

void SettingsStore::rollbackIfOpen() {
    if (m_db && sqlite3_get_autocommit(m_db) == 0) {
        std::string ignored;
        exec(m_db, "ROLLBACK", ignored);
    }
}

bool SettingsStore::beginTransaction() {
    if (m_depth++ > 0) return m_txOnDisk;
    m_txWrites.clear();
    m_txOnDisk = false;
    // While earlier changes wait for their retry, this one waits with them.
    if (!m_pending.empty() && !retryDue()) return false;
    if (m_readOnly && (!retryDue() || !reopenWritable())) {
        failed();
        return false;
    }
    if (!m_db || !m_begin || !stepOnce(m_db, m_begin, m_lastError)) {
        failed();
        return false;
    }
    // Changes still unsaved go first, so that the file never holds a newer value under an older one.
    if (!writePending()) {
        failed();
        rollbackIfOpen();
        return false;
    }
    m_txOnDisk = true;
    return true;
}

bool SettingsStore::commitTransaction() {
    if (m_depth == 0) return false;
    if (--m_depth > 0) return m_txOnDisk;
    bool ok = m_txOnDisk;
    m_txOnDisk = false;
    if (ok && !stepOnce(m_db, m_commit, m_lastError)) {
        failed();
        rollbackIfOpen();
        ok = false;
    }
    if (ok) {
        ++m_commits;
        if (!m_pending.empty()) {
            m_pending.clear();
            m_failing = false;
            ++m_recoveries;
        }
    } else {
        for (auto& [key, value] : m_txWrites) m_pending[key] = std::move(value);
    }
    m_txWrites.clear();
    return ok;
}

bool SettingsStore::pump(double realSeconds) {
    m_now = realSeconds;
    if (m_pending.empty()) return true;
    if (m_depth > 0 || !retryDue()) return false;
    return flush();
}

bool SettingsStore::retryNow() {
    if (m_pending.empty()) return true;
    if (m_depth > 0) return false;
    return flush();
}

std::vector<SettingsStore::Entry> SettingsStore::entries() const {
    std::vector<Entry> out;
    out.reserve(m_values.size());
    for (const auto& [key, v] : m_values) out.push_back(Entry{key, v.isInt, v.intValue, v.stringValue});
    return out;
}

std::vector<std::string> SettingsStore::keys() const {
    std::vector<std::string> out;
    out.reserve(m_values.size());
    for (const auto& [key, v] : m_values) out.push_back(key);
    return out;
}

std::vector<std::string> SettingsStore::unsavedKeys() const {
    std::vector<std::string> out;
    for (const auto& [key, v] : m_pending) out.push_back(key);
    for (const auto& [key, v] : m_txWrites)
        if (!m_txOnDisk && !m_pending.count(key)) out.push_back(key);
    std::sort(out.begin(), out.end());
    return out;
}

bool SettingsStore::checkIntegrity() const {
    if (!m_db) return false;
    std::string result;
    return queryText(m_db, "PRAGMA integrity_check", result) == SQLITE_OK && result == "ok";
}

}  // namespace lh
