#include "engine/audio/AudioLog.h"

namespace carrot {

namespace {
struct State {
    State() { plays.reserve(AudioLog::kKept); }  // a play logged never allocates
    std::vector<AudioPlay> plays;
    size_t dropped = 0;
};
State& state() {
    static State s;
    return s;
}
}  // namespace

const std::vector<AudioPlay>& AudioLog::plays() { return state().plays; }
size_t AudioLog::dropped() { return state().dropped; }

void AudioLog::clear() {
    state().plays.clear();
    state().dropped = 0;
}

void AudioLog::record(AudioPlay play) {
    auto& s = state();
    if (s.plays.size() >= kKept) {
        // Drop the older half at once, so that a full log costs one move per kKept / 2 plays.
        size_t n = kKept / 2;
        s.plays.erase(s.plays.begin(), s.plays.begin() + static_cast<std::ptrdiff_t>(n));
        s.dropped += n;
    }
    s.plays.push_back(std::move(play));
}

Json AudioLog::toJson() {
    Json list = Json::array();
    for (auto& p : state().plays)
        list.push_back({{"clip", std::string(p.clip)}, {"volume", p.volume}, {"oneShot", p.oneShot}, {"loop", p.loop},
                        {"time", p.time}});
    return {{"plays", std::move(list)}, {"dropped", state().dropped}};
}

}  // namespace carrot
