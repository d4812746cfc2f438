#pragma once
#include <functional>
#include <optional>
#include <string>

namespace carrot {

// The program's screen, as far as the game needs it.
class Screen {
public:
    using CaptureBackend = std::function<bool(const std::string& path, int scale)>;

    // Writes what is on screen, enlarged scale times (at least 1), as an image file at path; a relative
    // path is taken inside the screenshot folder. Without a screen (headless) it writes nothing, logs
    // "no screen" and returns false.
    static bool capture(const std::string& path, int scale = 1);
    // Captures into "N.png" in the screenshot folder, N the first number from `from` on whose file does
    // not exist: an existing file (another copy's, a store's counter set back) is never replaced. The
    // number used; none when nothing was written.
    static std::optional<int> captureNumbered(int from, int scale = 1);
    // Where relative screenshot names land (the app's data folder); empty: the working directory.
    static void setFolder(const std::string& folder);
    // Set by the drawing back end that owns the window; an empty function removes it.
    static void setCaptureBackend(CaptureBackend backend);
};

}  // namespace carrot
