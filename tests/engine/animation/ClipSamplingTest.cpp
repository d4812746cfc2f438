/*
 * Tests the arithmetic of animation clips on their own, with no world and no frames. Sampling a
 * track turns a clip time into a value between keys; wrapping turns a play time, which may be
 * negative or past the end, into such a clip time; the duration is the boundary that wrapping
 * uses.
 */
#include <gtest/gtest.h>

#include "engine/animation/AnimationClip.h"
#include "support/CaseName.h"

using carrot::AnimationClip;
using carrot::AnimationTrack;
using carrot::Keyframe;
using carrot::WrapMode;

namespace {

// Sets only the keys; path and property keep their defaults, as the tests here never apply a track
// to an object.
AnimationTrack track(std::vector<Keyframe> keys) {
    AnimationTrack t;
    t.keys = std::move(keys);
    return t;
}

struct SampleCase {
    const char* what;
    float t;
    glm::vec3 expected;
};

// Keys at 0, 1 and 3, with a step (two keys at 4) at the end.
const AnimationTrack kTrack = track({{0.0f, {0, 0, 0}}, {1.0f, {10, 0, 0}}, {3.0f, {10, 20, -4}},
                                     {4.0f, {10, 20, -4}}, {4.0f, {0, 1, 2}}});

// The track is a shared constant and sampling only reads it, so the cases do not depend on their
// order.
class TrackSampling : public testing::TestWithParam<SampleCase> {};

TEST_P(TrackSampling, Interpolates) {
    const SampleCase& c = GetParam();
    glm::vec3 v = kTrack.sample(c.t);
    EXPECT_NEAR(v.x, c.expected.x, 1e-4f) << c.what;
    EXPECT_NEAR(v.y, c.expected.y, 1e-4f) << c.what;
    EXPECT_NEAR(v.z, c.expected.z, 1e-4f) << c.what;
}

// Outside the keys the nearest end value holds. Time 2.5 is three quarters of the way from 1 to 3,
// so y is 20 × 0.75 = 15 and z is -4 × 0.75 = -3. At 3.999 the value is still the one before the
// step, with no blending towards (0, 1, 2).
INSTANTIATE_TEST_SUITE_P(Cases, TrackSampling,
                         testing::Values(SampleCase{"before the first key", -1.0f, {0, 0, 0}},
                                         SampleCase{"on the first key", 0.0f, {0, 0, 0}},
                                         SampleCase{"between the first two keys", 0.25f, {2.5f, 0, 0}},
                                         SampleCase{"on an inner key", 1.0f, {10, 0, 0}},
                                         SampleCase{"between keys 1 and 3", 2.5f, {10, 15, -3}},
                                         SampleCase{"just before a step", 3.999f, {10, 20, -4}},
                                         SampleCase{"after the last key", 9.0f, {0, 1, 2}}),
                         [](const auto& i) { return testing_support::caseName(i.param.what); });

TEST(TrackSampling, SingleKeyHoldsItsValue) {
    AnimationTrack t = track({{0.5f, {1, 2, 3}}});
    // With one key there is no pair to blend, so times before, on and after it give the same
    // value.
    for (float at : {-1.0f, 0.0f, 0.5f, 7.0f}) EXPECT_EQ(t.sample(at), glm::vec3(1, 2, 3)) << at;
}

struct WrapCase {
    bool loop;
    double t;
    float expected;
};

// The loop flag is passed to wrapTime by the caller, so the clip's own wrap mode plays no part.
class ClipWrap : public testing::TestWithParam<WrapCase> {};

TEST_P(ClipWrap, MapsPlayTimeToClipTime) {
    AnimationClip clip;
    clip.tracks.push_back(track({{0.0f, {}}, {2.0f, {}}}));  // length from the last key: 2
    const WrapCase& c = GetParam();
    EXPECT_NEAR(clip.wrapTime(c.t, c.loop), c.expected, 1e-5f) << (c.loop ? "loop " : "once ") << c.t;
}

INSTANTIATE_TEST_SUITE_P(Cases, ClipWrap,
                         testing::Values(WrapCase{false, -0.5, 0.0f}, WrapCase{false, 1.5, 1.5f},
                                         WrapCase{false, 2.0, 2.0f}, WrapCase{false, 7.0, 2.0f},
                                         WrapCase{true, 1.5, 1.5f}, WrapCase{true, 2.0, 0.0f},
                                         WrapCase{true, 2.5, 0.5f}, WrapCase{true, 6.25, 0.25f}),
                         [](const auto& i) { return testing_support::caseName(i.param.loop ? "looping" : "once", "at", i.param.t); });

TEST(ClipLength, GivenLengthWinsOverLastKey) {
    AnimationClip clip;
    clip.tracks.push_back(track({{0.0f, {}}, {2.0f, {}}}));
    clip.tracks.push_back(track({{0.0f, {}}, {3.0f, {}}}));
    // With no length given, the track that ends last decides, so 3 and not 2.
    EXPECT_FLOAT_EQ(clip.duration(), 3.0f);
    clip.length = 1.0f;
    EXPECT_FLOAT_EQ(clip.duration(), 1.0f);
    // Wrapping follows the given length as well: 1.25 less one round of 1 is 0.25, although keys
    // exist up to 3.
    EXPECT_NEAR(clip.wrapTime(1.25, true), 0.25f, 1e-5f);
}

}  // namespace
