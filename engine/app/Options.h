#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace carrot {

struct Recording;

struct AppOptions {
    bool headless = false;
    std::optional<uint64_t> seed;
    double seconds = 10.0;
    bool secondsGiven = false;  // the window runs until closed unless told
    int fps = 60;
    bool fpsGiven = false;  // a window plays frames of 1/fps s of game time, not its real frame times
    std::string script;
    bool autoplay = false;
    std::string ads;
    std::string dataDir;
    std::string dump;
    std::string content;  // the content folder; empty: found beside the program
    std::string record;  // write the seed and every input here
    bool recordIsTheProgramsOwn = false;  // the program's own recording of the run, kept in the data folder
    std::string replay;  // play a recording back
    std::shared_ptr<const Recording> replayed;  // its contents, read before the run (prepareRecording)
    std::string screenshot;  // headless: the frame at screenshotAt drawn offscreen into this PNG
    double screenshotAt = 0.0;
    int width = 540, height = 960;  // the headless screen
    std::vector<std::string> dataFiles;  // the names of the files the services keep in the data folder
    std::array<int, 4> safeArea{0, 0, 0, 0};  // pixels off the left, top, right and bottom edges
    std::optional<float> dpi;  // none: the display's (160 headless)
    float renderScale = 0.0f;  // the window's 3D view at this share of its size; 0: as the frame rate allows
    bool help = false;
    bool version = false;
    std::string gamesServer;  // the games server's address; empty: the sandbox's games service  // say which build this is (a recording's "build") and stop
};

// An option that cannot be used, found after the command line was read (exit status 2).
struct ArgumentError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The longest run of game time: a week.
constexpr double kMaxSeconds = 7 * 24 * 3600.0;
// False with a message unless s is a number of seconds from 0 to kMaxSeconds.
bool checkSeconds(double s, std::string& error);

// Whether a safe area's edges (left, top, right, bottom) leave some of a width x height screen between them.
bool safeAreaFits(const std::array<int, 4>& edges, int width, int height);

// ArgumentError unless the screenshot's time falls in the run: at least one frame, and not past its end.
void checkScreenshotTime(const AppOptions& o);

// Parses the command line; false with a message naming the bad argument.
bool parseOptions(const std::vector<std::string>& args, AppOptions& out, std::string& error);
std::string usage();

}  // namespace carrot
