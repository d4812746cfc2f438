/*
 * Resolves the tracks of animation clips to objects and colliders once, then writes sampled values
 * into them frame after frame. ClipSet::pose picks a binding by the clip's index in its list,
 * binds it when it does not match the clip, and applies it. The vectors of bindings go round
 * through one process-wide store: a destroyed set gives its own, emptied of targets, and a set
 * that has none takes one from there.
 */
#include "engine/animation/ClipBinding.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/SpareCapacity.h"
#include "engine/physics/BoxCollider.h"

namespace carrot {

namespace {
bool movesCollider(AnimatedProperty p) {
    return p == AnimatedProperty::ColliderCenter || p == AnimatedProperty::ColliderSize;
}
std::string where(const char* kind, const Object& root, const AnimationClip& clip) {
    return std::string(kind) + " on \"" + root.name + "\", clip \"" + clip.name + "\": ";
}
}  // namespace

void ClipBinding::bind(Object& root, const AnimationClip& clip, const char* kind) {
    targets_.clear();
    for (std::size_t i = 0; i < clip.tracks.size(); ++i) {
        const AnimationTrack& track = clip.tracks[i];
        // An empty path animates the root itself.
        Object* part = &root;
        if (!track.path.empty()) {
            Transform* t = root.transform().find(track.path);
            if (!t) {
                Log::write(where(kind, root, clip) + "no part \"" + track.path + "\"");
                continue;
            }
            part = &t->object();
        }
        Target target;
        // Skipped tracks leave no target, so the two lists do not run in parallel: with track 1 of
        // three missing its part, targets_ holds tracks 0 and 2.
        target.track = i;
        target.part = part->ref();
        if (movesCollider(track.property)) {
            BoxCollider* box = part->getComponent<BoxCollider>();
            if (!box) {
                Log::write(where(kind, root, clip) + "\"" + part->name + "\" has no BoxCollider");
                continue;
            }
            target.collider = Ref<BoxCollider>(box);
        }
        targets_.push_back(std::move(target));
    }
    // Recorded even when tracks were skipped: boundTo() then holds, and a missing part is not
    // looked up and logged again on the next frame.
    clip_ = &clip;
    trackCount_ = clip.tracks.size();
}

void ClipBinding::apply(const AnimationClip& clip, float t) const {
    for (const Target& target : targets_) {
        // The index was taken at bind time, so the clip passed must be one that boundTo() accepts;
        // pose() sees to that.
        const AnimationTrack& track = clip.tracks[target.track];
        if (track.keys.empty()) continue;
        glm::vec3 v = track.sample(t);
        switch (track.property) {
            case AnimatedProperty::LocalPosition:
                // The ref is asked on each call, so a part that is gone by now makes its track do
                // nothing.
                if (Object* o = target.part.get()) o->transform().setLocalPosition(v);
                break;
            case AnimatedProperty::LocalRotation:
                if (Object* o = target.part.get()) o->transform().setLocalRotation(Transform::fromEuler(v));
                break;
            case AnimatedProperty::LocalScale:
                if (Object* o = target.part.get()) o->transform().setLocalScale(v);
                break;
            case AnimatedProperty::ColliderCenter:
                if (BoxCollider* c = target.collider.get()) c->center = v;
                break;
            case AnimatedProperty::ColliderSize:
                if (BoxCollider* c = target.collider.get()) c->size = v;
                break;
        }
    }
}

namespace {
// The bindings of sets that have gone, bound to nothing: the animations of effects made at every pickup
// bind into them instead of allocating their own.
SpareCapacity<std::vector<ClipBinding>>& spareSets() {
    static auto* sets = new SpareCapacity<std::vector<ClipBinding>>;  // never deleted: sets may outlive any static
    return *sets;
}
}  // namespace

ClipSet::~ClipSet() {
    if (bindings_.empty()) return;
    // Forgetting keeps the capacity of each target list but nulls its clip, so the next owner's
    // boundTo() fails and it binds before it applies.
    reset();
    spareSets().give(std::move(bindings_));
}

void ClipSet::makeRoom(const std::vector<AnimationClip>& clips) {
    if (bindings_.empty()) spareSets().take(bindings_);
    // Only ever grown: a taken vector longer than this list keeps its extra bindings and their
    // room.
    if (bindings_.size() < clips.size()) bindings_.resize(clips.size());
    for (std::size_t i = 0; i < clips.size(); ++i) bindings_[i].reserve(clips[i].tracks.size());
}

void ClipSet::pose(Object& root, const AnimationClip& clip, std::size_t index, float t, const char* kind) {
    if (bindings_.empty()) spareSets().take(bindings_);
    // Posing index 2 of an empty set makes three bindings; 0 and 1 stay unbound until their own
    // clips are posed.
    if (bindings_.size() <= index) bindings_.resize(index + 1);
    ClipBinding& b = bindings_[index];
    if (!b.boundTo(clip)) b.bind(root, clip, kind);
    b.apply(clip, t);
}

}  // namespace carrot
