#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/core/Ref.h"

namespace carrot {

class Object;
class BoxCollider;

// A clip's tracks resolved to the parts of one object, so that posing them every frame looks nothing up.
class ClipBinding {
public:
    // A part or a collider that is not there is named once in the log; its track is left out.
    void bind(Object& root, const AnimationClip& clip, const char* kind);
    // Still matches the clip it was bound to (clips edited at run time are bound again).
    bool boundTo(const AnimationClip& clip) const {
        return clip_ == &clip && trackCount_ == clip.tracks.size();
    }
    void apply(const AnimationClip& clip, float t) const;
    void reserve(std::size_t tracks) { targets_.reserve(tracks); }
    // Bound to nothing, its room kept.
    void forget() {
        targets_.clear();
        clip_ = nullptr;
        trackCount_ = 0;
    }

private:
    struct Target {
        std::size_t track = 0;
        Ref<Object> part;
        Ref<BoxCollider> collider;
    };
    std::vector<Target> targets_;
    const AnimationClip* clip_ = nullptr;
    std::size_t trackCount_ = 0;
};

// Binds and poses the clips of one list lazily, one binding per clip.
class ClipSet {
public:
    ClipSet() = default;
    ClipSet(const ClipSet&) = delete;
    ClipSet& operator=(const ClipSet&) = delete;
    ~ClipSet();  // its bindings' room goes to the next set that binds

    // Room for a binding of each clip of the list, taken when the player starts: a clip first played later,
    // mid-run, binds into memory that is there.
    void makeRoom(const std::vector<AnimationClip>& clips);
    void pose(Object& root, const AnimationClip& clip, std::size_t index, float t, const char* kind);
    void reset() {
        for (ClipBinding& b : bindings_) b.forget();
    }

private:
    std::vector<ClipBinding> bindings_;
};

}  // namespace carrot
