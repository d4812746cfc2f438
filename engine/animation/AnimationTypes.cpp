/*
 * Describes the animation data to the registry, tying field names to members, and defines how keys
 * are read from and written to JSON. A key is a flat array of four numbers; the list codec reads
 * the keys one by one and checks the order that AnimationTrack::sample relies on. The codec
 * specialisations stand before registerAnimationTypes because they must be declared before the
 * first use that would instantiate them.
 */
#include "engine/animation/AnimationTypes.h"

#include "engine/animation/Animation.h"
#include "engine/animation/Animator.h"
#include "engine/core/Registry.h"

namespace carrot {

// A key is written as a list: [time, x, y, z].
template <>
struct Codec<Keyframe> {
    // [0.5, 0, 90, 0] becomes time 0.5 and value (0, 90, 0); a time of exactly 0 is accepted.
    static void read(const Json& j, Keyframe& k, LoadContext& ctx) {
        glm::vec4 v;
        VecCodec<4>::read(j, v, ctx);
        if (v.x < 0.0f) ctx.fail("a key's time is not negative");
        k.time = v.x;
        k.value = glm::vec3(v.y, v.z, v.w);
    }
    static Json write(const Keyframe& k, SaveContext&) { return Json::array({k.time, k.value.x, k.value.y, k.value.z}); }
};

// Sampling searches keys by time, so a track's keys must come in time order.
template <>
struct Codec<std::vector<Keyframe>> {
    static void read(const Json& j, std::vector<Keyframe>& keys, LoadContext& ctx) {
        if (!j.is_array()) ctx.fail("expected a list of keys [time, x, y, z]");
        // sample() answers an empty list with a zero vector, which could pass for real data.
        if (j.empty()) ctx.fail("a track needs at least one key");
        // Sized up front so that entries are read in place; whatever keys held before is replaced.
        keys.assign(j.size(), Keyframe{});
        std::string outer = ctx.field;
        for (std::size_t i = 0; i < j.size(); ++i) {
            // With "keys" as the outer field, the third entry is named "keys[2]".
            ctx.field = outer + "[" + std::to_string(i) + "]";
            Codec<Keyframe>::read(j[i], keys[i], ctx);
            // Equal times are let through: 0, 1, 1, 2 makes a jump at 1, where sample() goes on
            // from the later key of the pair.
            if (i > 0 && keys[i].time < keys[i - 1].time) ctx.fail("key times must not decrease");
        }
        // Back to the list's own name, so that the last index does not stick to what is read next.
        ctx.field = outer;
    }
    static Json write(const std::vector<Keyframe>& keys, SaveContext& ctx) {
        Json j = Json::array();
        for (auto& k : keys) j.push_back(Codec<Keyframe>::write(k, ctx));
        return j;
    }
};

void registerAnimationTypes(Registry& r) {
    // The names stand in the order of the enumerators; adding or moving an enumerator needs the
    // same change here.
    r.enumeration<WrapMode>({"once", "loop"});
    r.enumeration<AnimatedProperty>({"localPosition", "localRotation", "localScale", "colliderCenter", "colliderSize"});
    r.enumeration<ConditionMode>({"equals", "notEquals", "greater", "less", "isTrue", "isFalse"});

    r.structure<AnimationTrack>("AnimationTrack")
        .field("path", &AnimationTrack::path)
        .field("property", &AnimationTrack::property)
        .field("keys", &AnimationTrack::keys);
    r.structure<AnimationClip>("AnimationClip")
        .field("name", &AnimationClip::name)
        .field("length", &AnimationClip::length)
        .field("wrap", &AnimationClip::wrap)
        .field("speed", &AnimationClip::speed)
        .field("tracks", &AnimationClip::tracks);

    r.component<Animation>("Animation")
        .field("clips", &Animation::clips)
        .field("defaultClip", &Animation::defaultClip)
        .field("playAutomatically", &Animation::playAutomatically);

    r.structure<IntParameter>("IntParameter").field("name", &IntParameter::name).field("value", &IntParameter::value);
    r.structure<BoolParameter>("BoolParameter")
        .field("name", &BoolParameter::name)
        .field("value", &BoolParameter::value);
    r.structure<AnimatorState>("AnimatorState")
        .field("name", &AnimatorState::name)
        .field("clip", &AnimatorState::clip)
        .field("speed", &AnimatorState::speed)
        .field("loop", &AnimatorState::loop);
    r.structure<AnimatorCondition>("AnimatorCondition")
        .field("parameter", &AnimatorCondition::parameter)
        .field("mode", &AnimatorCondition::mode)
        .field("value", &AnimatorCondition::value);
    // States are referred to by name in the data; Animator::prepare() turns the names into
    // indexes.
    r.structure<AnimatorTransition>("AnimatorTransition")
        .field("from", &AnimatorTransition::from)
        .field("to", &AnimatorTransition::to)
        .field("conditions", &AnimatorTransition::conditions)
        .field("hasExitTime", &AnimatorTransition::hasExitTime)
        .field("exitTime", &AnimatorTransition::exitTime);

    // These fields are the authored data. The current state, its time and the working parameter
    // values are not declared, so setInteger() and setBool() do not alter what is listed here.
    r.component<Animator>("Animator")
        .field("clips", &Animator::clips)
        .field("integers", &Animator::integers)
        .field("booleans", &Animator::booleans)
        .field("states", &Animator::states)
        .field("transitions", &Animator::transitions)
        .field("defaultState", &Animator::defaultState);
}

}  // namespace carrot
