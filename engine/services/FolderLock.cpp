/*
 * Holds a non-blocking exclusive flock through an open descriptor, with fd_ at -1 whenever nothing
 * is held.
 */
#include "engine/services/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace vl {

FolderLock::~FolderLock() {
    release();
}

FolderLock::Result FolderLock::take(const std::string& folder, const std::string& fileName,
                                    std::string& error) {
    // A second open of the same file would conflict with our own flock, so the old lock goes
    // first; a failed take therefore leaves nothing held.
    release();
    std::error_code ec;
    // ec goes unchecked: without the folder, the open below fails and reports why.
    std::filesystem::create_directories(folder, ec);
    const std::string path = (std::filesystem::path(folder) / fileName).string();
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return Result::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first because close may overwrite errno.
        int why = errno;
        ::close(fd);
        if (why == EWOULDBLOCK) return Result::HeldElsewhere;
        error = "cannot lock " + path + ": " + std::strerror(why);
        return Result::Failed;
    }
    fd_ = fd;
    return Result::Taken;
}

void FolderLock::release() {
    if (fd_ < 0) return;
    ::close(fd_);  // closing the only descriptor drops the flock
    fd_ = -1;
}

}  // namespace vl
