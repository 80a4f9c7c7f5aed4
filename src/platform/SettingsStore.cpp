#include "platform/SettingsStore.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace lh {

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";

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
    movedTo = target;
    return true;
}

bool exec(sqlite3* db, const char* sql, std::string& error) {
    char* msg = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
        error = msg ? msg : sqlite3_errmsg(db);
        sqlite3_free(msg);
        return false;
    }
    return true;
}

// "ok", or the first complaint of the check.
std::string integrityResult(sqlite3* db) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) != SQLITE_OK)
        return sqlite3_errmsg(db);
    std::string result;
    int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(s, 0);
        result = text ? reinterpret_cast<const char*>(text) : "";
    } else {
        result = sqlite3_errmsg(db);
    }
    sqlite3_finalize(s);
    return result;
}

}  // namespace

SettingsStore::~SettingsStore() {
    for (sqlite3_stmt* s : {m_get, m_has, m_setInt, m_setString, m_delete}) sqlite3_finalize(s);
    if (m_db) sqlite3_close_v2(m_db);
}

bool SettingsStore::prepare() {
    struct Q {
        sqlite3_stmt** stmt;
        const char* sql;
    };
    const Q qs[] = {
        {&m_get, "SELECT value FROM settings WHERE key = ?1"},
        {&m_has, "SELECT 1 FROM settings WHERE key = ?1"},
        {&m_setInt,
         "INSERT INTO settings(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = ?2"},
        {&m_setString,
         "INSERT INTO settings(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = ?2"},
        {&m_delete, "DELETE FROM settings WHERE key = ?1"},
    };
    for (const Q& q : qs) {
        if (sqlite3_prepare_v3(m_db, q.sql, -1, SQLITE_PREPARE_PERSISTENT, q.stmt, nullptr) != SQLITE_OK) {
            m_lastError = sqlite3_errmsg(m_db);
            return false;
        }
    }
    return true;
}

std::unique_ptr<SettingsStore> SettingsStore::openInMemory() {
    std::unique_ptr<SettingsStore> store(new SettingsStore());
    if (sqlite3_open_v2(":memory:", &store->m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK)
        return nullptr;
    if (!exec(store->m_db, kSchema, store->m_lastError) || !store->prepare()) return nullptr;
    return store;
}

namespace {

// Opens and checks a save file; on failure `error` says why and the connection is closed.
sqlite3* openChecked(const std::string& path, std::string& error) {
    long long size = fileSize(path);
    // SQLite reads an empty file as an empty database, but ours always holds the table: an
    // empty file is what a write cut short leaves, unless its log still holds the data.
    if (size == 0 && fileSize(path + "-wal") <= 0) {
        error = "the file is empty";
        return nullptr;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        error = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close_v2(db);
        return nullptr;
    }
    // SQLite quietly opens a file it may not write read-only; every later setter would fail.
    if (sqlite3_db_readonly(db, "main") == 1) {
        error = "the file cannot be written";
        sqlite3_close_v2(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 2000);
    std::string check;
    bool ok = exec(db, "PRAGMA journal_mode=WAL", error) && exec(db, "PRAGMA synchronous=FULL", error);
    if (ok) {
        check = integrityResult(db);
        if (check != "ok") {
            error = "integrity check failed: " + check;
            ok = false;
        }
    }
    ok = ok && exec(db, kSchema, error);
    if (ok) {
        // A table of that name but another shape is as unusable as a broken file.
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, value FROM settings LIMIT 1", -1, &s, nullptr) != SQLITE_OK) {
            error = sqlite3_errmsg(db);
            ok = false;
        }
        sqlite3_finalize(s);
    }
    if (!ok) {
        sqlite3_close_v2(db);
        return nullptr;
    }
    return db;
}

}  // namespace

std::unique_ptr<SettingsStore> SettingsStore::open(const std::string& dir, std::string& message) {
    message.clear();
    if (!makeDirs(dir)) {
        message = "cannot create the data directory " + dir + ": " + std::strerror(errno);
        return nullptr;
    }
    if (access(dir.c_str(), W_OK | X_OK) != 0) {
        message = "cannot write to the data directory " + dir + ": " + std::strerror(errno);
        return nullptr;
    }
    const std::string path = dir + "/save.db";
    std::string error;
    sqlite3* db = openChecked(path, error);
    if (!db) {
        std::string movedTo, moveError;
        if (!moveAside(path, movedTo, moveError)) {
            message = "the save file " + path + " is unusable (" + error +
                      ") and could not be moved aside: " + moveError;
            return nullptr;
        }
        message = "the save file " + path + " was unusable (" + error + "); moved it to " + movedTo +
                  " and started a fresh save";
        std::string freshError;
        db = openChecked(path, freshError);
        if (!db) {
            message += "; the fresh save could not be created either: " + freshError;
            return nullptr;
        }
    }
    std::unique_ptr<SettingsStore> store(new SettingsStore());
    store->m_db = db;
    store->m_path = path;
    if (!store->prepare()) {
        message = "cannot use the save file " + path + ": " + store->m_lastError;
        return nullptr;
    }
    return store;
}

std::string SettingsStore::defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/lanehound";
    const char* home = std::getenv("HOME");
    if (home && home[0]) return std::string(home) + "/.local/share/lanehound";
    return ".lanehound";
}

bool SettingsStore::step(sqlite3_stmt* s) const {
    int rc = sqlite3_step(s);
    bool ok = rc == SQLITE_DONE || rc == SQLITE_ROW;
    if (!ok) {
        m_lastError = sqlite3_errmsg(m_db);
        if (m_depth > 0) m_txFailed = true;
    }
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return ok;
}

int SettingsStore::getInt(std::string_view key) const {
    sqlite3_bind_text(m_get, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    int v = 0;
    if (sqlite3_step(m_get) == SQLITE_ROW && sqlite3_column_type(m_get, 0) == SQLITE_INTEGER)
        v = sqlite3_column_int(m_get, 0);
    sqlite3_reset(m_get);
    sqlite3_clear_bindings(m_get);
    return v;
}

std::string SettingsStore::getString(std::string_view key) const {
    sqlite3_bind_text(m_get, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    std::string v;
    if (sqlite3_step(m_get) == SQLITE_ROW && sqlite3_column_type(m_get, 0) == SQLITE_TEXT) {
        const unsigned char* text = sqlite3_column_text(m_get, 0);
        v.assign(reinterpret_cast<const char*>(text),
                 static_cast<std::size_t>(sqlite3_column_bytes(m_get, 0)));
    }
    sqlite3_reset(m_get);
    sqlite3_clear_bindings(m_get);
    return v;
}

bool SettingsStore::hasKey(std::string_view key) const {
    sqlite3_bind_text(m_has, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    bool found = sqlite3_step(m_has) == SQLITE_ROW;
    sqlite3_reset(m_has);
    sqlite3_clear_bindings(m_has);
    return found;
}

bool SettingsStore::setInt(std::string_view key, int value) {
    sqlite3_bind_text(m_setInt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(m_setInt, 2, value);
    return step(m_setInt);
}

bool SettingsStore::setString(std::string_view key, std::string_view value) {
    sqlite3_bind_text(m_setString, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_text(m_setString, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    return step(m_setString);
}

bool SettingsStore::deleteKey(std::string_view key) {
    sqlite3_bind_text(m_delete, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    return step(m_delete);
}

bool SettingsStore::beginTransaction() {
    if (m_depth++ > 0) return true;
    m_txFailed = false;
    // IMMEDIATE takes the write lock now, so the writes inside cannot meet a busy database
    // half-way through.
    if (!exec(m_db, "BEGIN IMMEDIATE", m_lastError)) {
        m_depth = 0;
        return false;
    }
    return true;
}

bool SettingsStore::commitTransaction() {
    if (m_depth == 0) return false;
    if (--m_depth > 0) return !m_txFailed;
    if (m_txFailed) {
        std::string ignored;
        exec(m_db, "ROLLBACK", ignored);
        return false;
    }
    if (!exec(m_db, "COMMIT", m_lastError)) {
        std::string ignored;
        exec(m_db, "ROLLBACK", ignored);
        return false;
    }
    return true;
}

std::vector<SettingsStore::Entry> SettingsStore::entries() const {
    std::vector<Entry> out;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(m_db, "SELECT key, value FROM settings ORDER BY key", -1, &s, nullptr) !=
        SQLITE_OK)
        return out;
    while (sqlite3_step(s) == SQLITE_ROW) {
        Entry e;
        e.key = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        if (sqlite3_column_type(s, 1) == SQLITE_INTEGER) {
            e.isInt = true;
            e.intValue = sqlite3_column_int(s, 1);
        } else if (const unsigned char* text = sqlite3_column_text(s, 1)) {
            e.stringValue.assign(reinterpret_cast<const char*>(text),
                                 static_cast<std::size_t>(sqlite3_column_bytes(s, 1)));
        }
        out.push_back(std::move(e));
    }
    sqlite3_finalize(s);
    return out;
}

std::vector<std::string> SettingsStore::keys() const {
    std::vector<std::string> out;
    for (auto& e : entries()) out.push_back(std::move(e.key));
    return out;
}

bool SettingsStore::checkIntegrity() const {
    return integrityResult(m_db) == "ok";
}

}  // namespace lh
