// A file system for SQLite that fails on demand: wraps the default one and, while `full` is
// set (or the file named by `fullWhileExists` exists, for a test that drives another process),
// answers every write to a file with SQLITE_FULL, as a disk with no room left does.
// Install() makes it the default for the connections opened after it; Remove() undoes that.
#pragma once

#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>

namespace lh::test {

// All state is static, so one switch serves every connection in the process. SQLite opens a file
// through open(), which puts a File in front of the default system's own file object; from then on
// each method finds that object with real() and forwards to it, and xWrite alone may refuse.
class FaultVfs {
public:
    static inline std::atomic<bool> full{false};
    static inline std::atomic<int> writesFailed{0};
    // A plain string read on every write without a lock, so set it before connections start
    // writing. Empty means that no file is looked for.
    static inline std::string fullWhileExists;

    static void install() {
        if (s_installed) return;
        s_real = sqlite3_vfs_find(nullptr);
        // Copying the whole structure keeps the default's other functions and its private data, so
        // deleting, path and clock calls work as before; only the fields set below differ.
        s_vfs = *s_real;
        s_vfs.zName = "lh-fault";
        // SQLite allocates this many bytes for each open file, so it must cover both objects: with
        // an 8-byte File and a real file of 120 bytes, it sets aside 128.
        s_vfs.szOsFile = static_cast<int>(sizeof(File)) + s_real->szOsFile;
        s_vfs.xOpen = open;
        sqlite3_vfs_register(&s_vfs, 1);
        s_installed = true;
    }
    // Clears full but leaves writesFailed and fullWhileExists as they are, so a later install()
    // starts with their old values.
    static void remove() {
        if (!s_installed) return;
        sqlite3_vfs_unregister(&s_vfs);
        s_installed = false;
        full = false;
    }

private:
    // base must stay the first member: SQLite holds a sqlite3_file pointer to this memory, and
    // of() casts it straight back to File.
    struct File {
        sqlite3_file base;
        // The real file object begins right after this one, in the extra bytes that szOsFile asked
        // for.
        sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };
    static File* of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }

    static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        File* f = of(file);
        // Zeroing leaves pMethods null if the real open fails, which tells SQLite that there is no
        // file to close.
        std::memset(f, 0, sizeof(File));
        // The real system gets its own sqlite3_vfs and its own part of the memory, so it never
        // sees the wrapper.
        const int rc = s_real->xOpen(s_real, name, f->real(), flags, outFlags);
        if (rc != SQLITE_OK) return rc;
        // Built once, at the first successful open, and shared by all files; being static, it
        // outlives each of them.
        static sqlite3_io_methods methods = makeMethods();
        f->base.pMethods = &methods;
        return SQLITE_OK;
    }

    static sqlite3_io_methods makeMethods() {
        sqlite3_io_methods m{};
        // Version 3 tells SQLite that the shared-memory methods and xFetch/xUnfetch below are
        // filled in.
        m.iVersion = 3;
        m.xClose = [](sqlite3_file* f) {
            sqlite3_file* r = of(f)->real();
            return r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
        };
        m.xRead = [](sqlite3_file* f, void* p, int n, sqlite3_int64 o) {
            sqlite3_file* r = of(f)->real();
            return r->pMethods->xRead(r, p, n, o);
        };
        m.xWrite = [](sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
            // Checked anew on every write, so creating or deleting the named file takes effect at
            // the next one, even from another process. A refused write is counted and nothing of
            // it reaches the real file.
            if (full || (!fullWhileExists.empty() && ::access(fullWhileExists.c_str(), F_OK) == 0)) {
                ++writesFailed;
                return SQLITE_FULL;
            }
            sqlite3_file* r = of(f)->real();
            return r->pMethods->xWrite(r, p, n, o);
        };
        m.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
            sqlite3_file* r = of(f)->real();
            return r->pMethods->xTruncate(r, size);
        };
        m.xSync = [](sqlite3_file* f, int flags) {
            sqlite3_file* r = of(f)->real();
            return r->pMethods->xSync(r, flags);
        };
        m.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
            sqlite3_file* r = of(f)->real();
            return r->pMethods->xFileSize(r, size);
        };
        m.xLock = [](sqlite3_file* f, int level) {
            sqlite3_file* r = of(f)->real();
            return r->pMethods->xLock(r, level);
        };
        m.xUnlock = [](sqlite3_file* f, int level) {
            sqlite3_file* r = of(f)->real();
            return r->pMethods->xUnlock(r, level);
        };
        m.xCheckReservedLock = [](sqlite3_file* f, int* out) {
            sqlite3_file* r = of(f)->real();
            return r->pMethods->xCheckReservedLock(r, out);
        };
        m.xFileControl = [](sqlite3_file* f, int op, void* arg) {
            sqlite3_file* r = of(f)->real();
            return r->pMethods->xFileControl(r, op, arg);
        };
        m.xSectorSize = [](sqlite3_file* f) {
            sqlite3_file* r = of(f)->real();
            return r->pMethods->xSectorSize(r);
        };
        m.xDeviceCharacteristics = [](sqlite3_file* f) {
            sqlite3_file* r = of(f)->real();
            return r->pMethods->xDeviceCharacteristics(r);
        };
        m.xShmMap = [](sqlite3_file* f, int pg, int pgsz, int extend, void volatile** pp) {
            sqlite3_file* r = of(f)->real();
            return r->pMethods->xShmMap(r, pg, pgsz, extend, pp);
        };
        m.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
            sqlite3_file* r = of(f)->real();
            return r->pMethods->xShmLock(r, offset, n, flags);
        };
        m.xShmBarrier = [](sqlite3_file* f) {
            sqlite3_file* r = of(f)->real();
            r->pMethods->xShmBarrier(r);
        };
        m.xShmUnmap = [](sqlite3_file* f, int deleteFlag) {
            sqlite3_file* r = of(f)->real();
            return r->pMethods->xShmUnmap(r, deleteFlag);
        };
        m.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** pp) {
            sqlite3_file* r = of(f)->real();
            return r->pMethods->xFetch(r, o, n, pp);
        };
        m.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) {
            sqlite3_file* r = of(f)->real();
            return r->pMethods->xUnfetch(r, o, p);
        };
        return m;
    }

    static inline sqlite3_vfs* s_real = nullptr;
    // SQLite keeps a pointer to this structure rather than a copy, so it has to be static;
    // connections still open after remove() go on using it.
    static inline sqlite3_vfs s_vfs{};
    static inline bool s_installed = false;
};

}  // namespace lh::test
