#include "engine/core/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <ctime>

namespace carrot {

namespace {
std::function<void(const std::filesystem::path&)> gAfterWrite;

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

bool writeFileAtomically(const std::filesystem::path& file, const std::string& data, std::string& error) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // A temporary name of its own, so that two writers never write into or rename each other's file.
    std::string tmp = file.string() + ".tmp-XXXXXX";
    int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    bool ok = fd >= 0 && ::fchmod(fd, 0644) == 0 && writeAll(fd, data) && ::fsync(fd) == 0;
    int saved = errno;
    if (fd < 0) tmp.clear();
    if (fd >= 0 && ::close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (ok && ::rename(tmp.c_str(), file.c_str()) != 0) {
        ok = false;
        saved = errno;
    }
    if (!ok) {
        if (!tmp.empty()) ::unlink(tmp.c_str());
        error = std::strerror(saved);
        return false;
    }
    std::string dir = file.has_parent_path() ? file.parent_path().string() : ".";
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    if (gAfterWrite) gAfterWrite(file);
    return true;
}

void setAfterAtomicWrite(std::function<void(const std::filesystem::path& file)> fn) { gAfterWrite = std::move(fn); }

std::optional<std::filesystem::path> keepAside(const std::filesystem::path& file, std::string& error) {
    std::time_t t = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&t));
    std::error_code ec;
    std::filesystem::path aside = file.string() + ".unreadable-" + stamp;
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
