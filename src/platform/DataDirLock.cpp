#include "platform/DataDirLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace lh {

DataDirLock::~DataDirLock() {
    if (m_fd >= 0) ::close(m_fd);
}

std::unique_ptr<DataDirLock> DataDirLock::acquire(const std::string& dir, std::string& message) {
    message.clear();
    const std::string path = dir + "/" + kFileName;
    // Never through a symbolic link, and not inherited by the programs the game starts (the
    // web browser would otherwise hold the lock after the game has quit).
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        message = "cannot create the lock file " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        char buf[32] = {};
        const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
        ::close(fd);
        if (err == EWOULDBLOCK) {
            const long pid = n > 0 ? std::strtol(buf, nullptr, 10) : 0;
            message = "another copy of Lanehound is already running with the data folder " + dir +
                      (pid > 0 ? " (process " + std::to_string(pid) + ")" : std::string()) +
                      "; close it before starting this one";
        } else {
            message = "cannot lock " + path + ": " + std::strerror(err);
        }
        return nullptr;
    }
    // The holder's process number, for the message a second copy prints.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) {
        const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
        (void)written;  // only a courtesy: the lock holds without it
    }
    return std::unique_ptr<DataDirLock>(new DataDirLock(fd));
}

}  // namespace lh
