#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Content.h"

namespace carrot {

class AudioClip;

// One sound started by a source.
struct AudioPlay {
    std::shared_ptr<const AudioClip> source;  // holds the path below: a play copies no text
    std::string_view clip;                    // resource path
    float volume = 0.0f;  // what it was started at, 0..1 (a one-shot's is source volume × scale)
    bool oneShot = false;
    bool loop = false;
    double time = 0.0;  // game clock
};

// Every sound started in this process, with a sound device or without one: tests and the harness
// dump read it. Only the most recent plays are kept so that a long run does not grow it without end.
class AudioLog {
public:
    static constexpr size_t kKept = 4096;

    static const std::vector<AudioPlay>& plays();
    static size_t dropped();  // older plays no longer kept
    static void clear();
    static void record(AudioPlay play);
    // {"plays": [{"clip", "volume", "oneShot", "loop", "time"}...], "dropped": n}
    static Json toJson();
};

}  // namespace carrot
