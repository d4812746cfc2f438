/*
 * Checks the life of an effect object: it plays as soon as it is instantiated, is removed half a
 * second after its particle duration, and can be moved, attached and replayed through Spawn. The
 * tests build a prefab from JSON in memory, instantiate it in the fixture's world and step the
 * game clock in short fixed frames. Removal is seen through a Ref, which turns false once the
 * object is gone, so it has to be taken while the object still exists.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>

#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"
#include "game/presentation/EffectBehaviour.h"
#include "support/CaseName.h"
#include "support/TestApp.h"

namespace {

using game::EffectBehaviour;

void expectNear(const glm::vec3& a, const glm::vec3& b, float tol = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// The particle system has playOnAwake off, so when a test finds it emitting right after creation,
// EffectBehaviour must have started it. Without particles the duration goes unused.
carrot::Prefab effectTemplate(float duration, bool withParticles = true) {
    carrot::Json j{{"name", "CarrotFx"}, {"components", carrot::Json::array()}};
    if (withParticles)
        j["components"].push_back({{"type", "ParticleSystem"},
                                   {"duration", duration},
                                   {"looping", false},
                                   {"playOnAwake", false},
                                   {"emissionRate", 30.0},
                                   {"startLifetime", 0.4}});
    j["components"].push_back({{"type", "EffectBehaviour"}});
    return carrot::Prefab{"templates/test/fx", std::make_shared<const carrot::Json>(j)};
}

class Effects : public ::testing::Test {
protected:
    // Short enough that the 0.03 s margins in the tests are three frames wide, while runTo stops
    // within about half a frame of the time asked for.
    static constexpr float kFrame = 0.01f;

    // The quaternion takes w first, so this is the identity rotation. The returned reference is
    // good only until the effect is released.
    carrot::Object& spawn(const carrot::Prefab& p, glm::vec3 at = glm::vec3(0.0f)) {
        return carrot::Content::instantiate(app.world(), p, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    // Runs whole frames until the game clock reaches t (seconds since the test began).
    void runTo(double t) {
        while (app.world().clock().time + kFrame / 2 < t) app.frames(1, kFrame);
    }

    testing_support::TestApp app;
};

// The parameter is the particle duration in seconds. It is added here and not in Effects so that
// the plain TEST_F cases can share the same fixture.
class ReleaseAfterDuration : public Effects, public ::testing::WithParamInterface<float> {};

TEST_P(ReleaseAfterDuration, PlaysAtOnceAndIsGoneHalfASecondAfterItsDuration) {
    const float duration = GetParam();
    carrot::Object& o = spawn(effectTemplate(duration), {1.0f, 2.0f, 3.0f});
    carrot::Ref<carrot::Object> fx = o.ref();
    auto* effect = o.getComponent<EffectBehaviour>();
    ASSERT_NE(effect->particleSystem.get(), nullptr);
    EXPECT_TRUE(effect->particleSystem->isEmitting()) << "plays the moment it is created";
    EXPECT_EQ(o.transform().position(), glm::vec3(1.0f, 2.0f, 3.0f));

    // For a duration of 1.5 s the effect must still exist at 1.97 s and be gone at 2.03 s.
    runTo(duration + 0.5 - 0.03);
    EXPECT_TRUE(fx) << "still there just before duration + 0.5 s";
    runTo(duration + 0.5 + 0.03);
    EXPECT_FALSE(fx) << "released by duration + 0.5 s";
}

INSTANTIATE_TEST_SUITE_P(Durations, ReleaseAfterDuration, ::testing::Values(0.25f, 1.5f, 3.0f),
                         [](const auto& i) { return testing_support::caseName("lasting", i.param, "s"); });

// The first copy's release would fall due at 2.0 s. The second is made at about 1.01 s and is due
// at about 3.01 s, so finding it alive at 2.2 s shows that the first copy's release did not reach
// it.
TEST_F(Effects, AnEffectDestroyedEarlyTakesItsReleaseWithIt) {
    carrot::Object& first = spawn(effectTemplate(1.5f));
    runTo(1.0);
    app.world().destroy(first);
    // The removal is given a frame to finish before the second copy is made.
    app.frames(1, kFrame);
    // A new copy made after the first one's removal lives by its own clock.
    carrot::Ref<carrot::Object> second = spawn(effectTemplate(1.5f)).ref();
    const double born = app.world().clock().time;
    runTo(2.2);
    EXPECT_TRUE(second);
    runTo(born + 2.05);
    EXPECT_FALSE(second);
}

// The anchor is turned by 90 degrees, yet the offset is expected along the world axes: (2, 0, 10)
// plus (0, 1, 0.5) gives (2, 1, 10.5). An offset turned with the anchor would move its 0.5 from z
// to x.
TEST_F(Effects, SpawnPlacesAttachesAndPlaysAgain) {
    carrot::Object& anchor = app.world().createObject("Anchor");
    anchor.transform().setPosition({2.0f, 0.0f, 10.0f});
    anchor.transform().setEulerAngles({0.0f, 90.0f, 0.0f});
    carrot::Object& o = spawn(effectTemplate(1.5f));
    carrot::Ref<carrot::Object> fx = o.ref();
    auto* effect = o.getComponent<EffectBehaviour>();
    runTo(0.5);
    // At 0.5 s of 1.5 s it would still be emitting, so it is stopped first; otherwise the later
    // isEmitting check would prove nothing about Spawn.
    effect->particleSystem->stop();

    EffectBehaviour::EffectSpawnParameters p(&anchor.transform(), {0.0f, 1.0f, 0.5f}, true);
    EXPECT_EQ(p.SpawnPoint, glm::vec3(0.0f));
    effect->Spawn(p);
    expectNear(o.transform().position(), glm::vec3(2.0f, 1.0f, 10.5f));
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
    EXPECT_NEAR(std::abs(glm::dot(o.transform().rotation(), anchor.transform().rotation())), 1.0f, 1e-5f);
    EXPECT_EQ(o.parent(), &anchor);
    EXPECT_TRUE(effect->particleSystem->isEmitting());

    // The attached effect goes where its anchor goes.
    anchor.transform().setPosition({0.0f, 0.0f, 20.0f});
    expectNear(o.transform().position(), glm::vec3(0.0f, 1.0f, 20.5f));

    // The release begun at creation still ends it, though Spawn began a later one.
    runTo(1.97);
    // The release from creation is due at 1.5 + 0.5 = 2.0 s; one counted from Spawn at 0.5 s would
    // come only at 2.5 s.
    EXPECT_TRUE(fx);
    runTo(2.05);
    EXPECT_FALSE(fx);
}

TEST_F(Effects, SpawnWithoutParentingLeavesTheEffectFree) {
    carrot::Object& anchor = app.world().createObject("Anchor");
    anchor.transform().setPosition({0.0f, 0.0f, 5.0f});
    carrot::Object& o = spawn(effectTemplate(1.0f));
    o.getComponent<EffectBehaviour>()->Spawn({&anchor.transform(), {1.0f, 0.0f, 0.0f}, false});
    EXPECT_EQ(o.parent(), nullptr);
    EXPECT_EQ(o.transform().position(), glm::vec3(1.0f, 0.0f, 5.0f));
}

TEST_F(Effects, SpawnOnAnInactiveEffectMovesAndAttachesButNeitherPlaysNorReleases) {
    carrot::Object& anchor = app.world().createObject("Anchor");
    anchor.transform().setPosition({0.0f, 0.0f, 7.0f});
    carrot::Object& o = spawn(effectTemplate(1.0f));
    o.setActive(false);  // this also ends the release begun at creation
    auto* effect = o.getComponent<EffectBehaviour>();
    // Stopped by hand so that the check after Spawn can tell whether Spawn started it again.
    effect->particleSystem->stop();

    effect->Spawn({&anchor.transform(), {0.0f, 0.5f, 0.0f}, true});
    EXPECT_EQ(o.parent(), &anchor);
    EXPECT_EQ(o.transform().position(), glm::vec3(0.0f, 0.5f, 7.0f));
    EXPECT_FALSE(effect->particleSystem->isEmitting());
    carrot::Ref<carrot::Object> fx = o.ref();
    // Far past 1.5 s, when a release begun at creation or by Spawn would have come.
    runTo(5.0);
    EXPECT_TRUE(fx);
}

TEST_F(Effects, AnEffectWithoutParticlesStays) {
    carrot::Object& o = spawn(effectTemplate(0.0f, false), {0.0f, 0.0f, 4.0f});
    carrot::Ref<carrot::Object> fx = o.ref();
    auto* effect = o.getComponent<EffectBehaviour>();
    EXPECT_EQ(effect->particleSystem.get(), nullptr);
    EXPECT_EQ(o.transform().position(), glm::vec3(0.0f, 0.0f, 4.0f));
    // Its own transform with no offset serves as the target; the point is that Spawn copes with a
    // missing particle system and begins no release.
    effect->Spawn({&o.transform(), {0.0f, 0.0f, 0.0f}, false});
    runTo(4.0);
    EXPECT_TRUE(fx);
}

TEST_F(Effects, GameOverOnlyLogs) {
    carrot::Object& o = spawn(effectTemplate(1.0f));
    // The log is static and may hold lines from before, so it is emptied for the count of one to
    // belong to OnGameover alone.
    carrot::Log::clear();
    o.getComponent<EffectBehaviour>()->OnGameover();
    ASSERT_EQ(carrot::Log::lines().size(), 1u);
    EXPECT_EQ(carrot::Log::lines()[0], "FREEING EFFECTS");
    EXPECT_TRUE(o.getComponent<EffectBehaviour>()->particleSystem->isEmitting());
}

}  // namespace
