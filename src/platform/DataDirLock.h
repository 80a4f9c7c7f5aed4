// One running copy of the game per data folder: an advisory lock on `<dir>/lanehound.lock`,
// held for the life of the object. The kernel drops it when the process ends in any way (a
// crash or a kill included), so a stale lock file never keeps the game from starting.
#pragma once

#include <memory>
#include <string>

namespace lh {

class DataDirLock {
public:
    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

    // Takes the lock of an existing folder; null with the reason in `message` when another
    // process holds it or the lock file cannot be made.
    static std::unique_ptr<DataDirLock> acquire(const std::string& dir, std::string& message);

    static constexpr const char* kFileName = "lanehound.lock";

private:
    explicit DataDirLock(int fd) : m_fd(fd) {}
    int m_fd = -1;
};

}  // namespace lh
