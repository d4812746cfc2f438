/*
 * Loads a whole file into a string, refusing whatever is not a regular file within a byte limit.
 * The type and size checks use the opened descriptor, not the path, so the file that was checked
 * is the one that is read. The limit is enforced again while reading, because the reported size
 * may be out of date by then.
 */
#include "engine/core/BoundedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace carrot {

// A unit is used only when it divides exactly: 65536 gives "64 KiB", but 1536 gives "1536 bytes".
std::string describeSize(size_t bytes) {
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0) return std::to_string(bytes / (1024 * 1024)) + " MiB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes / 1024) + " KiB";
    return std::to_string(bytes) + " bytes";
}

bool readBoundedFile(const std::filesystem::path& file, size_t limit, std::string& text, std::string& why) {
    // Non-blocking, so that opening a FIFO with no writer returns at once; fstat then refuses it.
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        why = errno == EISDIR ? "a folder, not a file" : std::string("cannot be read: ") + std::strerror(errno);
        return false;
    }
    // Closes the descriptor on each of the returns below.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        why = std::string("cannot be read: ") + std::strerror(errno);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        why = "a folder, not a file";
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        why = "not a regular file";
        return false;
    }
    if (static_cast<unsigned long long>(st.st_size) > limit) {
        why = "larger than " + describeSize(limit);
        return false;
    }
    // At most one byte past the bound, in case the file grows while it is read.
    text.assign(static_cast<size_t>(st.st_size) < limit ? static_cast<size_t>(st.st_size) + 1 : limit + 1, '\0');
    size_t got = 0;
    while (got < text.size()) {
        ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n < 0) {
            why = std::string("cannot be read: ") + std::strerror(errno);
            return false;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
        // A full buffer means the file outgrew its reported size, so it doubles up to limit + 1.
        // With a limit of 100 and a reported size of 10, the buffer goes 11, 22, 44, 88, 101.
        if (got == text.size() && got <= limit) text.resize(std::min(limit + 1, text.size() * 2));
    }
    text.resize(got);
    if (got > limit) {
        why = "larger than " + describeSize(limit);
        return false;
    }
    return true;
}

}  // namespace carrot
