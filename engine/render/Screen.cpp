#include "engine/render/Screen.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>

#include "engine/core/Log.h"

namespace carrot {
namespace {
Screen::CaptureBackend& backend() {
    static Screen::CaptureBackend b;
    return b;
}
std::string& folder() {
    static std::string f;
    return f;
}
}  // namespace

bool Screen::capture(const std::string& path, int scale) {
    if (!backend()) {
        Log::write("no screen");
        return false;
    }
    std::filesystem::path p(path);
    if (p.is_relative() && !folder().empty()) p = std::filesystem::path(folder()) / p;
    return backend()(p.string(), std::max(1, scale));
}

std::optional<int> Screen::captureNumbered(int from, int scale) {
    if (!backend()) {
        Log::write("no screen");
        return std::nullopt;
    }
    std::filesystem::path dir = folder().empty() ? std::filesystem::path(".") : std::filesystem::path(folder());
    // The name is taken by creating the file, which fails when it exists, so that two copies of the game
    // never pick the same one; the picture is then written into that file.
    for (int n = std::max(0, from); n < INT_MAX; ++n) {
        std::filesystem::path p = dir / (std::to_string(n) + ".png");
        int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) {
            Log::write("screenshot: cannot write " + p.string() + ": " + std::strerror(errno));
            return std::nullopt;
        }
        ::close(fd);
        if (backend()(p.string(), std::max(1, scale))) return n;
        std::error_code ec;
        std::filesystem::remove(p, ec);  // the empty file this call made
        return std::nullopt;
    }
    Log::write("screenshot: no free number left");
    return std::nullopt;
}

void Screen::setFolder(const std::string& f) { folder() = f; }

void Screen::setCaptureBackend(CaptureBackend b) { backend() = std::move(b); }

}  // namespace carrot
