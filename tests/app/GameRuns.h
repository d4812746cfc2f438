#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Content.h"

namespace apptest {

// What the headless game does with a seed, to plan a real-time run of the same game: when its start
// screen can first be pressed, where the start button is, and what a run started at a given time meets.
struct Plan {
    int seed = 0;
    double startScreenAt = 0.0;  // game seconds
    float startButton[4] = {};   // its screen rect, pixels with y up (min x, min y, max x, max y)
};

// The ads of the planned runs: none fill, so that no test ad covers the screen.
constexpr const char* kNoAds = "fill=0";

// Makes `data` the data folder of a player who has had the first-run hints, so no run is held for them.
void hintsSeen(const std::filesystem::path& data);

// The headless game's dump after `args` (run in `dir`, as a player who has had the hints); an empty object
// when it failed.
carrot::Json headlessDump(const std::string& args, const std::filesystem::path& dir, const std::string& name);

// Where the start button is and when a real pointer's tap there first presses it; none when that did
// not happen within 20 s.
std::optional<Plan> planStart(int seed, const std::filesystem::path& dir);

// The game times of the effects played (music left out) in a dump's audio record, by clip.
std::vector<double> playTimes(const carrot::Json& dump, const std::string& clip);

}  // namespace apptest
