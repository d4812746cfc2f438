#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "engine/app/Recording.h"

namespace board {

// The daily run a recording says its game chose last: the day and the seed its road was laid from.
struct DailyClaim {
    std::string date;
    uint64_t seed = 0;
    bool operator==(const DailyClaim&) const = default;
    // The last one the recording holds; none when it played no daily run.
    static std::optional<DailyClaim> of(const carrot::Recording& r);
};

// A submitted recording, read by the game's own reader.
struct ParsedRecording {
    carrot::Recording recording;
    std::string build;   // which build of the game played it
    std::string digest;            // the same for the same run however its lines were spaced
    std::optional<DailyClaim> daily;
};

struct RecordingDigest {
    // Empty when `text` is a recording; else why not, for the player.
    static std::string check(const std::string& text, ParsedRecording& out);
};

}  // namespace board
