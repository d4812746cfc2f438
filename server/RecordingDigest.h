#pragma once
#include <string>

#include "engine/app/Recording.h"

namespace board {

// A submitted recording, read by the game's own reader.
struct ParsedRecording {
    carrot::Recording recording;
    std::string build;   // which build of the game played it
    std::string digest;            // the same for the same run however its lines were spaced
};

struct RecordingDigest {
    // Empty when `text` is a recording; else why not, for the player.
    static std::string check(const std::string& text, ParsedRecording& out);
};

}  // namespace board
