/*
 * Puts particle systems through scripted calls and checks particle counts, emission and liveness
 * after each step. A helper builds every system with waking held back, so the fields a test sets
 * are in place before the component can start. The table cases then call play, stop, clear and
 * simulate directly, while other tests let app frames pass or hide and show the object. The last
 * two tests compare data pointers to watch the storage: it must stay put in steady use, and it
 * passes to a later system once its owner is gone. Each test makes its own app and world.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/Random.h"
#include "engine/render/ParticleSystem.h"
#include "support/TestApp.h"

using namespace carrot;

namespace {

// A particle system set up before it wakes, as content data would be.
ParticleSystem& makeSystem(World& w, const std::function<void(ParticleSystem&)>& setup, Object* parent = nullptr,
                           const char* name = "Fx") {
    // Waking waits for endBuild, so setup writes its fields before the component can play. A
    // system with playOnAwake and a burst of 2 therefore has its 2 particles as soon as this
    // returns.
    w.beginBuild();
    auto& o = w.createObject(name, parent);
    auto& ps = o.addComponent<ParticleSystem>();
    // A quiet baseline: nothing starts by itself and no rate adds to the counts. setup runs after
    // these two lines, so a test can turn either back on. Looping keeps the component's own
    // default.
    ps.playOnAwake = false;
    ps.emissionRate = 0.0f;
    setup(ps);
    w.endBuild();
    return ps;
}

enum class Act { Play, Stop, Clear, Run };
// One scripted call and the state expected right after it. The defaults describe a playing system,
// so a step can leave out the last two values while emission goes on: {Act::Run, 0.5f, 5} means
// half a second of frames, then 5 particles, still alive and emitting.
struct Step {
    Act act;
    float seconds = 0.0f;  // Run: in steps of 1/60 s
    int count = -1;        // expected particles afterwards (-1: not checked)
    bool alive = true;
    bool emitting = true;
};
// One named script. Its steps run in order on a single system, so each count builds on the steps
// before it.
struct ParticleCase {
    const char* name;
    std::function<void(ParticleSystem&)> setup;
    std::vector<Step> steps;
};

class ParticleTable : public ::testing::TestWithParam<ParticleCase> {};

TEST_P(ParticleTable, Script) {
    testing_support::TestApp app;
    auto& ps = makeSystem(app.world(), GetParam().setup);
    int i = 0;
    for (const Step& s : GetParam().steps) {
        switch (s.act) {
            case Act::Play: ps.play(); break;
            case Act::Stop: ps.stop(); break;
            case Act::Clear: ps.clear(); break;
            case Act::Run:
                // Rounds to whole frames: the added 0.5 keeps a product that falls just short of a
                // whole number from losing a frame, so 0.55 s gives 33 frames. The other acts
                // ignore seconds.
                for (int f = 0; f < static_cast<int>(s.seconds * 60.0f + 0.5f); ++f) ps.simulate(1.0f / 60.0f);
                break;
        }
        if (s.count >= 0) {
            EXPECT_EQ(ps.particleCount(), static_cast<size_t>(s.count)) << "step " << i;
        }
        // Alive and emitting are separate answers: a stopped system stays alive until its last
        // particle dies, and an emitting one is alive even with no particles.
        EXPECT_EQ(ps.isAlive(), s.alive) << "step " << i;
        EXPECT_EQ(ps.isEmitting(), s.emitting) << "step " << i;
        ++i;
    }
}

// The counts follow from the frame arithmetic in each case, so changing a time or a rate means
// working them out again. Each name becomes part of a test name, so it must be unique and hold
// just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Particles, ParticleTable,
    ::testing::Values(
        ParticleCase{"BurstEmitsNThenLifetimeEnds",
                     [](ParticleSystem& p) {
                         // 33 frames pass the end of the 0.5 s cycle while the burst is 0.55 s
                         // old, well short of its 1 s lifetime. It is still there at 0.95 s and
                         // gone at 1.15 s.
                         p.looping = false;
                         p.duration = 0.5f;
                         p.burstCount = 7;
                         p.startLifetime = 1.0f;
                     },
                     {{Act::Play, 0, 7},
                      {Act::Run, 0.55f, 7, true, false},  // cycle over: no more emission, particles live on
                      {Act::Run, 0.4f, 7, true, false},
                      {Act::Run, 0.2f, 0, false, false}}},
        ParticleCase{"RateEmitsPerSecondUntilTheDurationEnds",
                     [](ParticleSystem& p) {
                         // Ten per second gives 5 after 0.5 s and 10 by the end of the 1 s cycle;
                         // running on to 1.05 s adds none. The 10 s lifetime keeps deaths out of
                         // the counts.
                         p.looping = false;
                         p.duration = 1.0f;
                         p.emissionRate = 10.0f;
                         p.startLifetime = 10.0f;
                     },
                     {{Act::Play, 0, 0}, {Act::Run, 0.5f, 5}, {Act::Run, 0.55f, 10, true, false}, {Act::Run, 2.0f, 10, true, false}}},
        ParticleCase{"LoopingBurstsEveryCycleAndStaysAlive",
                     [](ParticleSystem& p) {
                         // A lifetime shorter than the cycle keeps bursts from overlapping. At
                         // 0.55 s the second burst is 0.05 s old. Ten more seconds are 20 whole
                         // cycles, so the run ends at the same point of a cycle, with 3 particles
                         // again.
                         p.duration = 0.5f;
                         p.burstCount = 3;
                         p.startLifetime = 0.3f;
                     },
                     {{Act::Play, 0, 3},
                      {Act::Run, 0.4f, 0},        // the first burst has died, the next is not due
                      {Act::Run, 0.15f, 3},       // second cycle
                      {Act::Run, 10.0f, 3},       // still cycling after many loops
                      {Act::Stop, 0, 3, true, false},
                      {Act::Run, 0.5f, 0, false, false}}},
        ParticleCase{"StopLetsParticlesDie",
                     [](ParticleSystem& p) {
                         // One particle appears every 2 frames and 0.51 s is 30.6 frames, so those
                         // aged 0, 2 and so on up to 30 frames are alive: 16. Fifteen frames after
                         // the stop, the ones then aged 0 to 14 remain: 8. A lifetime between two
                         // frames keeps rounding from deciding the count.
                         p.emissionRate = 30.0f;
                         p.startLifetime = 0.51f;
                     },
                     {{Act::Play, 0, 0},
                      {Act::Run, 1.0f, 16},  // steady state: one every other frame, for 0.51 s
                      {Act::Stop, 0, 16, true, false},
                      {Act::Run, 0.25f, 8, true, false},
                      {Act::Run, 0.3f, 0, false, false},
                      {Act::Play, 0, 0}, {Act::Run, 0.2f, 6}}},  // a stopped system plays again
        ParticleCase{"ClearRemovesParticlesButNotEmission",
                     [](ParticleSystem& p) {
                         // Clearing leaves the system playing, so 0.5 s at 10 per second brings 5
                         // new particles and no second burst. Once it is stopped, clearing takes
                         // away the last thing that kept it alive.
                         p.burstCount = 5;
                         p.emissionRate = 10.0f;
                         p.startLifetime = 5.0f;
                     },
                     {{Act::Play, 0, 5},
                      {Act::Clear, 0, 0, true, true},
                      {Act::Run, 0.5f, 5},
                      {Act::Play, 0, 5},  // already playing: no second burst, no restart
                      {Act::Stop, 0, 5, true, false},
                      {Act::Clear, 0, 0, false, false}}},
        ParticleCase{"FullPoolDropsTheRest",
                     [](ParticleSystem& p) {
                         // The burst asks for 20 and the pool takes 8. A further second at 100 per
                         // second must not lift the count past the cap either.
                         p.maxParticles = 8;
                         p.burstCount = 20;
                         p.emissionRate = 100.0f;
                     },
                     {{Act::Play, 0, 8}, {Act::Run, 1.0f, 8}}},
        ParticleCase{"ZeroLifetimeEmitsNothing",
                     [](ParticleSystem& p) {
                         // With no lifetime there is nothing to count even right after Play, yet
                         // the system is alive while its 0.1 s cycle runs. The 0.2 s run ends the
                         // cycle and, with no particles left to wait for, its life.
                         p.looping = false;
                         p.duration = 0.1f;
                         p.burstCount = 4;
                         p.startLifetime = 0.0f;
                     },
                     {{Act::Play, 0, 0}, {Act::Run, 0.2f, 0, false, false}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs once with children and once without. The parent makes no particles itself, so whatever is
// still alive after it stops must come from the child.
TEST(ParticleSystemTest, PlayWithChildrenPlaysTheChildSystemsAndStopAndClearReachThemToo) {
    for (bool withChildren : {true, false}) {
        SCOPED_TRACE(withChildren);
        testing_support::TestApp app;
        auto& parent = makeSystem(app.world(), [](ParticleSystem& p) { p.startLifetime = 2.0f; });
        auto& child = makeSystem(app.world(), [](ParticleSystem& p) {
            p.burstCount = 4;
            p.startLifetime = 2.0f;
        }, &parent.object(), "Sparks");
        auto& hidden = makeSystem(app.world(), [](ParticleSystem& p) { p.burstCount = 4; }, &parent.object(), "Hidden");
        // Hidden before play, so playing with children has to pass over it although it has a burst
        // ready.
        hidden.object().setActive(false);

        parent.play(withChildren);
        EXPECT_TRUE(parent.isEmitting());
        EXPECT_EQ(child.isEmitting(), withChildren);
        EXPECT_EQ(child.particleCount(), withChildren ? 4u : 0u);
        EXPECT_FALSE(hidden.isEmitting());  // inactive systems do not play

        // Stops the parent alone. A playing child goes on, which shows when isAlive is asked to
        // include children.
        parent.stop(false);
        EXPECT_EQ(parent.isAlive(false), false);
        EXPECT_EQ(parent.isAlive(true), withChildren);  // the child still emits and has particles
        parent.stop(true);
        EXPECT_FALSE(child.isEmitting());
        // Without an argument isAlive counts the children too, since the parent has no particles
        // of its own here.
        EXPECT_EQ(parent.isAlive(), withChildren);  // stopped, but the child's particles live on
        parent.clear(true);
        EXPECT_EQ(child.particleCount(), 0u);
        EXPECT_FALSE(parent.isAlive());
    }
}

TEST(ParticleSystemTest, PlayOnAwakePlaysWhenTheObjectAppearsAndHidingClears) {
    testing_support::TestApp app;
    auto& ps = makeSystem(app.world(), [](ParticleSystem& p) {
        p.playOnAwake = true;
        p.burstCount = 2;
    });
    EXPECT_TRUE(ps.isEmitting());
    EXPECT_EQ(ps.particleCount(), 2u);
    // Hiding ends emission and drops the particles at once, so showing the object again is a fresh
    // start: 2 particles, not 4.
    ps.object().setActive(false);
    EXPECT_FALSE(ps.isAlive());
    ps.object().setActive(true);
    EXPECT_TRUE(ps.isEmitting());
    EXPECT_EQ(ps.particleCount(), 2u);

    auto& quiet = makeSystem(app.world(), [](ParticleSystem& p) { p.burstCount = 2; });
    EXPECT_FALSE(quiet.isAlive());
}

TEST(ParticleSystemTest, FramesAdvanceTheSimulationWithTheFrameTime) {
    testing_support::TestApp app;
    auto& ps = makeSystem(app.world(), [](ParticleSystem& p) {
        p.looping = false;
        p.duration = 0.1f;
        p.burstCount = 1;
        p.startLifetime = 0.5f;
    });
    ps.play();
    app.frames(20, 0.02f);  // 0.4 s
    EXPECT_TRUE(ps.isAlive());
    app.frames(6, 0.02f);
    EXPECT_FALSE(ps.isAlive());
}

TEST(ParticleSystemTest, ParticlesLeaveWithinTheSpreadAlongTheObjectsUpAndFall) {
    // up is the world direction the cone should centre on once euler is applied: 90 degrees about
    // x turns +y into +z.
    struct Case {
        float spread;
        glm::vec3 euler;
        glm::vec3 up;
    };
    for (const Case& c : {Case{0.0f, {0, 0, 0}, {0, 1, 0}}, Case{30.0f, {0, 0, 0}, {0, 1, 0}},
                          Case{30.0f, {90, 0, 0}, {0, 0, 1}}, Case{180.0f, {0, 0, 0}, {0, 1, 0}}}) {
        SCOPED_TRACE(c.spread);
        testing_support::TestApp app;
        auto& ps = makeSystem(app.world(), [&](ParticleSystem& p) {
            p.burstCount = 200;
            p.startSpeed = 4.0f;
            p.spreadAngle = c.spread;
            p.gravity = 1.0f;
        });
        // The transform is set before play because the burst takes its position and direction from
        // it.
        ps.transform().setLocalPosition({1, 2, 3});
        ps.transform().setLocalEulerAngles(c.euler);
        ps.play();
        ASSERT_EQ(ps.particleCount(), 200u);
        float widest = 0.0f;
        for (const Particle& p : ps.particles()) {
            EXPECT_EQ(p.position, glm::vec3(1, 2, 3));
            EXPECT_NEAR(glm::length(p.velocity), 4.0f, 1e-4f);
            // Rounding can push the dot product just past 1, where acos gives NaN; the clamp keeps
            // it in range.
            float angle = glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(p.velocity), c.up), -1.0f, 1.0f)));
            EXPECT_LE(angle, c.spread + 0.01f);
            widest = std::max(widest, angle);
        }
        if (c.spread > 0) {
            // For a spread of 30 degrees, at least one of the 200 particles must leave more than
            // 24 degrees off the axis.
            EXPECT_GT(widest, c.spread * 0.8f);  // spread at random, not all straight
        }
        std::vector<glm::vec3> before;
        for (const Particle& p : ps.particles()) before.push_back(p.velocity);
        ps.simulate(0.5f);
        // Pairs particles by index, which needs none to die or change places during the step.
        // Gravity acts along world y whatever the object's rotation: half a second takes 4.905
        // from the y velocity.
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_NEAR(ps.particles()[i].velocity.y, before[i].y - 9.81f * 0.5f, 1e-3f);
    }
}

TEST(ParticleSystemTest, TheSeedAloneDecidesTheParticles) {
    auto run = [](uint64_t seed) {
        testing_support::TestApp app(seed);
        // Seeding again once the app exists puts the generator at a known point, whatever building
        // the app drew from it.
        Random::seed(seed);
        auto& ps = makeSystem(app.world(), [](ParticleSystem& p) {
            p.burstCount = 5;
            p.startSpeed = 4.0f;
            p.spreadAngle = 60.0f;
        });
        ps.play();
        std::vector<glm::vec3> v;
        for (const Particle& p : ps.particles()) v.push_back(p.velocity);
        return v;
    };
    const std::vector<glm::vec3> first = run(42);
    ASSERT_EQ(first.size(), 5u);
    EXPECT_NE(first[0], first[1]) << "each particle draws its own direction";
    EXPECT_EQ(run(42), first);
    EXPECT_NE(run(43), first) << "another seed, other directions";
}

TEST(ParticleSystemTest, TheSteadyStateReusesThePool) {
    testing_support::TestApp app;
    auto& ps = makeSystem(app.world(), [](ParticleSystem& p) {
        // 200 per second living 0.3 s settles near 60 particles, below the cap of 100, so births
        // and deaths go on all the time.
        p.emissionRate = 200.0f;
        p.startLifetime = 0.3f;
        p.maxParticles = 100;
    });
    ps.play();
    // One long step lets the storage grow before its address is taken.
    ps.simulate(0.5f);
    const Particle* pool = ps.particles().data();
    // Five seconds bring about 1000 births, and the unchanged address shows they fill the places
    // of dead particles.
    for (int i = 0; i < 300; ++i) ps.simulate(1.0f / 60.0f);
    EXPECT_EQ(ps.particles().data(), pool);
    EXPECT_GT(ps.particleCount(), 0u);
    EXPECT_LE(ps.particleCount(), 100u);
}

TEST(ParticleSystemTest, AGoneSystemsStoreServesTheNextAndAGrownSystemKeepsItsLiveParticles) {
    testing_support::TestApp app;
    auto setup = [](int most) {
        // Captures most by value, because the inner function is used after the outer one has
        // returned.
        return [most](ParticleSystem& p) {
            p.burstCount = 5;
            p.startLifetime = 10.0f;
            p.maxParticles = most;
        };
    };
    auto& small = makeSystem(app.world(), setup(8));
    small.play();
    // Larger than any other store of this program, so that it is the roomiest spare once its system goes.
    auto& large = makeSystem(app.world(), setup(100000));
    large.play();
    const Particle* store = large.particles().data();
    app.world().destroy(large.object());
    // Destruction takes effect as a frame ends, so one must pass before the store is free for
    // another system.
    app.frames(1);

    auto& next = makeSystem(app.world(), setup(50000));
    next.play();
    EXPECT_EQ(next.particles().data(), store) << "the gone system's store, not a new one";

    // Grown past its store while its particles live: it takes the next store kept, with its particles in it.
    ASSERT_EQ(small.particleCount(), 5u);
    // A copy to compare with, since the live particles are about to move to another store.
    const std::vector<Particle> alive(small.particles().begin(), small.particles().end());
    app.world().destroy(next.object());
    app.frames(1);
    small.maxParticles = 50000;
    // Play does nothing on a system that is already playing, so it is stopped first; stopping
    // leaves the five alive.
    small.stop();
    small.play();
    EXPECT_EQ(small.particles().data(), store);
    ASSERT_EQ(small.particleCount(), 10u) << "the five alive and a new burst";
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(small.particles()[i].velocity, alive[i].velocity) << i;
        // The frames run so far have aged the first five, and that age must survive the move.
        EXPECT_GT(small.particles()[i].age, 0.0f) << i;
    }
}

}  // namespace
