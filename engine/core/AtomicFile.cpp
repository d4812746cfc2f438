#include "engine/core/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <ctime>

#include "engine/core/FlushQueue.h"

namespace carrot {

namespace {
std::function<void(const std::filesystem::path&)> gAfterWrite;

constexpr const char* kTempInfix = ".tmp-";

// Matches what mkostemp makes of the pattern: some name, the infix, then exactly six letters or
// digits. "save.json.tmp-aB3x9Z" matches, "save.json.tmp-old" is too short, and ".tmp-aB3x9Z" has
// nothing before the infix.
bool isTemporaryName(const std::string& name) {
    size_t at = name.rfind(kTempInfix);
    if (at == std::string::npos || at == 0 || name.size() != at + std::strlen(kTempInfix) + 6) return false;
    for (size_t i = at + std::strlen(kTempInfix); i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

// write may take only part of the data, so the loop goes on from where it stopped. On false, errno
// still holds the cause for the caller.
bool writeAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}
}  // namespace

bool writeFileAtomically(const std::filesystem::path& file, const std::string& data, std::string& error,
                         FlushQueue* later, mode_t mode) {
    // A temporary name of its own, so that two writers never write into or rename each other's file.
    // Built in place: a store written in play allocates nothing.
    char tmp[4096];
    if (std::snprintf(tmp, sizeof tmp, "%s%sXXXXXX", file.c_str(), kTempInfix) >= static_cast<int>(sizeof tmp)) {
        error = std::strerror(ENAMETOOLONG);
        return false;
    }
    // A missing folder is never made here: one removed under a running copy is no longer its to write.
    int fd = ::mkostemp(tmp, O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, data) && (later || ::fsync(fd) == 0);
    int saved = errno;
    if (!later || !ok) {
        if (::close(fd) != 0 && ok) {
            ok = false;
            saved = errno;
        }
        fd = -1;
    }
    if (ok && ::rename(tmp, file.c_str()) != 0) {
        ok = false;
        saved = errno;
    }
    if (!ok) {
        if (fd >= 0) ::close(fd);
        ::unlink(tmp);
        error = std::strerror(saved);
        return false;
    }
    if (gAfterWrite) gAfterWrite(file);
    if (later) {
        // In place and unflushed: the queue flushes the still open file, then the folder, off this thread.
        later->add(fd);
        return true;
    }
    std::string dir = file.has_parent_path() ? file.parent_path().string() : ".";
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

void setAfterAtomicWrite(std::function<void(const std::filesystem::path& file)> fn) { gAfterWrite = std::move(fn); }

int removeStaleTemporaries(const std::filesystem::path& dir) {
    int removed = 0;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        std::error_code e;
        // symlink_status looks at the entry itself, so a link with a matching name is left alone.
        if (isTemporaryName(it->path().filename().string()) && it->symlink_status(e).type() == std::filesystem::file_type::regular &&
            std::filesystem::remove(it->path(), e))
            ++removed;
    }
    return removed;
}

std::optional<std::filesystem::path> keepAside(const std::filesystem::path& file, std::string& error) {
    std::time_t t = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&t));
    std::error_code ec;
    std::filesystem::path aside = file.string() + ".unreadable-" + stamp;
    // rename would silently replace an existing file, so a name already taken within the same
    // second gets -1, -2 and so on.
    for (int n = 1; std::filesystem::exists(aside, ec); ++n)
        aside = file.string() + ".unreadable-" + stamp + "-" + std::to_string(n);
    std::filesystem::rename(file, aside, ec);
    if (ec) {
        error = ec.message();
        return std::nullopt;
    }
    return aside;
}

}  // namespace carrot
