#pragma once
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace carrot {

enum class WrapMode { Once, Loop };

// What a track moves. Rotations are Euler degrees (pitch, yaw, roll), interpolated as angles so that a
// track may turn a part by more than half a turn between two keys.
enum class AnimatedProperty { LocalPosition, LocalRotation, LocalScale, ColliderCenter, ColliderSize };

struct Keyframe {
    float time = 0.0f;
    glm::vec3 value{0.0f};
};

// One property of one part of the animated object, keyed over time.
struct AnimationTrack {
    std::string path;  // child path from the animated object ("" = the object itself, "Body/EarL")
    AnimatedProperty property = AnimatedProperty::LocalPosition;
    std::vector<Keyframe> keys;  // times ascending (checked when the data is read)

    // Linear between keys; the first key's value before it, the last key's value after it.
    glm::vec3 sample(float t) const;
};

struct AnimationClip {
    std::string name;
    float length = 0.0f;  // seconds; 0 = the time of the last key of any track
    WrapMode wrap = WrapMode::Once;
    float speed = 1.0f;  // playback speed, also set at run time
    std::vector<AnimationTrack> tracks;

    float duration() const;
    // Clip time for a play time: a looping clip wraps, a once clip holds at its end.
    float wrapTime(double t, bool loop) const;
};

}  // namespace carrot
