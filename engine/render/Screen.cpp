#include "engine/render/Screen.h"

#include <algorithm>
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

void Screen::setFolder(const std::string& f) { folder() = f; }

void Screen::setCaptureBackend(CaptureBackend b) { backend() = std::move(b); }

}  // namespace carrot
