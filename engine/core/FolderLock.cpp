#include "engine/core/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace carrot {

namespace {
std::function<bool()> gHeldElsewhere;
}

void FolderLock::setHeldElsewhere(std::function<bool()> check) { gHeldElsewhere = std::move(check); }

FolderLock::FolderLock(const std::filesystem::path& dir) {
    if (gHeldElsewhere && gHeldElsewhere()) {
        busy_ = true;
        error_ = "in use by another process";
        return;
    }
    file_ = (dir / kFileName).string();
    // Not through a symbolic link: the lock must be this folder's own file.
    fd_ = ::open(file_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd_ < 0) {
        error_ = std::strerror(errno);
        return;
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        error_ = "not a regular file";
        ::close(fd_);
        fd_ = -1;
        return;
    }
    int r;
    do r = ::flock(fd_, LOCK_EX | LOCK_NB);
    while (r != 0 && errno == EINTR);
    if (r != 0) {
        busy_ = errno == EWOULDBLOCK;
        error_ = busy_ ? "in use by another process" : std::strerror(errno);
        ::close(fd_);
        fd_ = -1;
    }
}

bool FolderLock::stillHeld() const {
    if (fd_ < 0) return false;
    struct stat held {}, now {};
    return ::fstat(fd_, &held) == 0 && ::lstat(file_.c_str(), &now) == 0 && held.st_dev == now.st_dev &&
           held.st_ino == now.st_ino;
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace carrot
