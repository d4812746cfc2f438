#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace carrot {

struct AppOptions {
    bool headless = false;
    std::optional<uint64_t> seed;
    double seconds = 10.0;
    bool secondsGiven = false;  // the window runs until closed unless told
    int fps = 60;
    std::string script;
    bool autoplay = false;
    std::string ads;
    std::string dataDir;
    std::string dump;
    std::string screenshot;  // headless: the frame at screenshotAt drawn offscreen into this PNG
    double screenshotAt = 0.0;
    int width = 540, height = 960;  // the headless screen
    bool help = false;
};

// Parses the command line; false with a message naming the bad argument.
bool parseOptions(const std::vector<std::string>& args, AppOptions& out, std::string& error);
std::string usage();

}  // namespace carrot
