// Clip and animator evaluation for 50 animated objects, one frame's worth.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/animation/Animator.h"
#include "engine/core/World.h"

using namespace carrot;

namespace {

constexpr int kObjects = 50;
constexpr float kDt = 1.0f / 60.0f;

AnimationTrack track(const char* path, AnimatedProperty p, glm::vec3 a, glm::vec3 b, float length) {
    // Goes from a to b and back: with a length of 0.6 the keys lie at 0, 0.3 and 0.6. The last key
    // equals the first, so a looping clip wraps without a jump.
    return AnimationTrack{path, p, {{0.0f, a}, {length * 0.5f, b}, {length, a}}};
}

// A bunny-like part tree (body, head, two ears, two legs) with a six-track run clip and a jump clip.
AnimationClip runClip(const char* name, float length) {
    AnimationClip c;
    c.name = name;
    c.wrap = WrapMode::Loop;
    // The paths start below the object that carries the clip and must match the names and nesting
    // that bunny() creates; rename a part in both places.
    c.tracks = {track("Body", AnimatedProperty::LocalPosition, {0, 0.3f, 0}, {0, 0.4f, 0}, length),
                track("Body/Head", AnimatedProperty::LocalRotation, {0, 0, 0}, {10, 0, 0}, length),
                track("Body/Head/EarL", AnimatedProperty::LocalRotation, {0, 0, 0}, {0, 0, 20}, length),
                track("Body/Head/EarR", AnimatedProperty::LocalRotation, {0, 0, 0}, {0, 0, -20}, length),
                track("Body/LegL", AnimatedProperty::LocalRotation, {-30, 0, 0}, {30, 0, 0}, length),
                track("Body/LegR", AnimatedProperty::LocalRotation, {30, 0, 0}, {-30, 0, 0}, length)};
    return c;
}

// Only the root is returned, because the components go there and the clip paths lead down from it.
// The world owns the whole tree.
Object& bunny(World& w, int i) {
    Object& root = w.createObject("Bunny" + std::to_string(i));
    Object& body = w.createObject("Body", &root);
    Object& head = w.createObject("Head", &body);
    w.createObject("EarL", &head);
    w.createObject("EarR", &head);
    w.createObject("LegL", &body);
    w.createObject("LegR", &body);
    return root;
}

struct Scene {
    World world;
    // Borrowed pointers to components inside world, kept so that a benchmark can call them
    // directly; they are usable only while this Scene lives.
    std::vector<Animation*> players;
    std::vector<Animator*> animators;

    Scene(bool withPlayers, bool withAnimators) {
        for (int i = 0; i < kObjects; ++i) {
            Object& o = bunny(world, i);
            if (withPlayers) {
                auto& a = o.addComponent<Animation>();
                a.clips = {runClip("Take 001", 0.6f), runClip("Jump_1", 0.8f)};
                // runClip() makes every clip loop, so the second is changed afterwards, by index:
                // keep this in step with the order of the list above.
                a.clips[1].wrap = WrapMode::Once;
                a.defaultClip = "Take 001";
                players.push_back(&a);
            }
            if (withAnimators) {
                auto& m = o.addComponent<Animator>();
                m.clips = {runClip("show", 0.45f), runClip("hide", 0.45f)};
                // With these starting values neither the way out of Shown nor the one from "any"
                // has its condition met.
                m.integers = {{"Anim", 1}};
                m.booleans = {{"onAnim", false}};
                m.states = {{"Shown", "show", 1.0f, true}, {"Hide", "hide", 1.0f, false}, {"Hidden", "", 1.0f, false},
                            {"Alert", "show", 2.0f, true}};
                // Anim at 0 leads from Shown through Hide to Hidden, and at 1 from Hidden back to
                // Shown. onAnim leads into Alert, and clearing it leads back to Shown, so no state
                // is a dead end.
                m.transitions = {{"Shown", "Hide", {{"Anim", ConditionMode::Equals, 0}}, false, 1.0f},
                                 {"Hide", "Hidden", {}, true, 1.0f},
                                 {"Hidden", "Shown", {{"Anim", ConditionMode::Equals, 1}}, false, 1.0f},
                                 {"any", "Alert", {{"onAnim", ConditionMode::IsTrue}}, false, 1.0f},
                                 {"Alert", "Shown", {{"onAnim", ConditionMode::IsFalse}}, false, 1.0f}};
                animators.push_back(&m);
            }
        }
        // Done while the Scene is built, ahead of the timed loops, so this first-time work is not
        // measured.
        world.frame(kDt);  // start, bind every clip once
    }
};

// The clip player alone: 50 × six tracks posed.
void BM_ClipEvaluation50(benchmark::State& state) {
    // The loop calls lateUpdate itself and runs no world frame, which keeps the engine's other
    // passes out of the time.
    Scene s(true, false);
    for (auto _ : state)
        for (Animation* a : s.players) a->lateUpdate();
    // Items are objects, not tracks: 1000 iterations count as 50000.
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_ClipEvaluation50);

// The animator alone, with parameters flipping so that transitions are taken as well as checked.
void BM_AnimatorEvaluation50(benchmark::State& state) {
    Scene s(false, true);
    long n = 0;
    for (auto _ : state) {
        int anim = (n / 30) % 2;
        // Anim flips every 30 iterations and onAnim every 90, so the pattern repeats after 180. At
        // n = 100, 100 / 30 = 3 gives Anim 1, and 100 / 90 = 1 gives onAnim true.
        bool alert = (n / 90) % 2 == 1;
        for (Animator* m : s.animators) {
            // Set on every pass, changed or not, so the cost of both setters is part of the
            // result.
            m->setInteger("Anim", anim);
            m->setBool("onAnim", alert);
            m->lateUpdate();
        }
        ++n;
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_AnimatorEvaluation50);

// A whole engine frame with 50 objects carrying both a clip player and an animator.
void BM_FrameWith50AnimatedObjects(benchmark::State& state) {
    // Nothing sets the parameters here: Anim stays 1 and onAnim false throughout.
    Scene s(true, true);
    for (auto _ : state) s.world.frame(kDt);
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_FrameWith50AnimatedObjects);

}  // namespace
