#include "engine/render/Screen.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace carrot {
namespace {
Screen::CaptureBackend& backend() {
    static Screen::CaptureBackend b;
    return b;
}
}  // namespace

bool Screen::capture(const std::string& path, int scale) {
    if (!backend()) {
        Log::write("no screen");
        return false;
    }
    return backend()(path, std::max(1, scale));
}

void Screen::setCaptureBackend(CaptureBackend b) { backend() = std::move(b); }

}  // namespace carrot
