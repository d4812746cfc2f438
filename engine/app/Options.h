#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace carrot {

struct Recording;

struct AppOptions {
    bool headless = false;
    std::optional<uint64_t> seed;
    double seconds = 10.0;
    int fps = 60;
    std::string script;
    bool autoplay = false;
    std::string ads;
    std::string dataDir;
    std::string dump;
    std::string record;  // write the seed and every input here
    std::string replay;  // play a recording back
    std::shared_ptr<const Recording> replayed;  // its contents, read before the run (prepareRecording)
    bool help = false;
};

// Parses the command line; false with a message naming the bad argument.
bool parseOptions(const std::vector<std::string>& args, AppOptions& out, std::string& error);
std::string usage();

}  // namespace carrot
