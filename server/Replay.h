#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace board {

// How a recording is replayed: the game's own headless program, run as a child with a CPU-time limit.
struct ReplayConfig {
    std::string game;         // the native program (carrot-lane)
    std::string node;         // node, for recordings made by the browser's build
    std::string nodeGame;     // that build for Node (carrot-lane-node.js); empty: browser runs are refused
    int cpuSeconds = 60;      // per replay
    std::string scratch;      // where each replay gets its own folder
};

struct ReplayResult {
    bool ok = false;
    std::string reason;  // why not, for the player
    int64_t score = 0, carrots = 0;
    std::vector<std::string> achievements;  // the milestones the run had reached at its end
    // The game the recording ends in, when it was a daily run: its day, its road's seed and its score.
    struct Daily {
        std::string date;
        uint64_t seed = 0;
        int64_t score = 0;
    };
    std::optional<Daily> daily;
    double cpuSeconds = 0;
};

// Replays `recording` (the text --record wrote) with the program of `build` ("native" or "wasm").
ReplayResult replayRecording(const ReplayConfig& config, const std::string& build, const std::string& recording);

}  // namespace board
