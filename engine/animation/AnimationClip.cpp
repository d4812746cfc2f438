/*
 * Turns a play time into a clip time, and a clip time into a track's value by interpolating
 * between neighbouring keys.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace carrot {

glm::vec3 AnimationTrack::sample(float t) const {
    if (keys.empty()) return glm::vec3(0.0f);
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // The returns above leave t strictly inside the key range, so next has a key before it. With
    // times 0, 1, 1, 2 and t = 1, a is the third key.
    auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                 [](float time, const Keyframe& k) { return time < k.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    float span = b.time - a.time;
    if (span <= 0.0f) return b.value;
    return a.value + (b.value - a.value) * ((t - a.time) / span);
}

float AnimationClip::duration() const {
    if (length > 0.0f) return length;
    float end = 0.0f;
    for (auto& tr : tracks)
        if (!tr.keys.empty()) end = std::max(end, tr.keys.back().time);
    return end;
}

float AnimationClip::wrapTime(double t, bool loop) const {
    float d = duration();
    if (d <= 0.0f || t <= 0.0) return 0.0f;
    if (!loop) return t >= d ? d : static_cast<float>(t);
    // On a 2 s clip 5.0 gives 1.0, and exactly 2.0 gives 0.
    return static_cast<float>(std::fmod(t, static_cast<double>(d)));
}

}  // namespace carrot
