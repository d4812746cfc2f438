/*
 * Tests calls that a component schedules for later by name: when they run, how they repeat, how
 * they are cancelled and what ends them. Callbacks record times or counts in local variables, the
 * app is stepped through game time with a chosen frame length, and the records are then compared.
 * Nothing waits for real time. A call can only run at a frame, so the expected times allow for up
 * to one frame of lateness.
 */
#include <gtest/gtest.h>

#include "Fixtures.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace {

// Gives each test a fresh app and world, so calls scheduled by one test cannot show up in another.
struct DelayedCalls : ::testing::Test {
    void SetUp() override { coretest::registerTestTypes(); }
    testing_support::TestApp app;
    carrot::World& world() { return app.world(); }
    // Makes a new object with a component that serves only as the owner of calls. Using the same
    // name twice gives two separate owners.
    carrot::Component& owner(const std::string& name = "Owner") {
        return world().createObject(name).addComponent<coretest::Piece>();
    }
};

// Seconds until the call, and the length of the frames in which the clock advances.
struct DelayCase {
    float delay;
    float dt;
};

TEST_F(DelayedCalls, InvokeRunsOnceAfterItsDelayOnTheGameClock) {
    // Covers delays on a frame boundary, between frames and zero. With delay 0.25 and frames of
    // 0.2 the call is due between the frames at 0.2 and 0.4, so it runs at 0.4, under the bound of
    // 0.45.
    const DelayCase cases[] = {{0.5f, 0.1f}, {0.0f, 1.0f / 60}, {1.0f, 1.0f / 60}, {0.25f, 0.2f}, {2.0f, 0.05f}};
    for (const DelayCase& c : cases) {
        carrot::Component& o = owner();
        // The clock keeps running from case to case, so times are measured from here and not from
        // zero.
        double start = carrot::Time::time();
        std::vector<double> at;
        o.invoke("go", c.delay, [&] { at.push_back(carrot::Time::time() - start); });
        EXPECT_TRUE(o.isInvoking("go"));
        // Runs one second past the delay, so that a wrong second run would be counted.
        app.seconds(c.delay + 1.0f, c.dt);
        ASSERT_EQ(at.size(), 1u) << "delay " << c.delay;
        EXPECT_GE(at[0], c.delay - 1e-4) << "not early";
        EXPECT_LT(at[0], c.delay + c.dt + 1e-4) << "in the first frame that reaches it";
        EXPECT_FALSE(o.isInvoking("go"));
    }
}

TEST_F(DelayedCalls, InvokeRepeatingRunsFirstThenEveryInterval) {
    carrot::Component& o = owner();
    std::vector<double> at;
    o.invokeRepeating("tick", 0.2f, 0.5f, [&] { at.push_back(carrot::Time::time()); });
    app.seconds(2.0f, 0.01f);
    // The first run comes after 0.2 s and the others 0.5 s apart. The fifth would be at 2.2 s,
    // beyond the 2 s that are run. The tolerance is one frame of 0.01 s plus rounding.
    const double expected[] = {0.2, 0.7, 1.2, 1.7};
    ASSERT_EQ(at.size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(at[i], expected[i], 0.011) << i;
    EXPECT_TRUE(o.isInvoking("tick"));
}

TEST_F(DelayedCalls, CancelByNameCancelsEveryPendingCallOfThatNameOnly) {
    carrot::Component& o = owner();
    carrot::Component& other = owner("Other");
    std::vector<std::string> ran;
    o.invoke("spawn", 0.1f, [&] { ran.push_back("spawn 1"); });
    o.invoke("spawn", 0.3f, [&] { ran.push_back("spawn 2"); });
    o.invokeRepeating("spawn", 0.2f, 0.2f, [&] { ran.push_back("spawn repeating"); });
    o.invoke("score", 0.2f, [&] { ran.push_back("score"); });
    other.invoke("spawn", 0.2f, [&] { ran.push_back("other spawn"); });
    // Cancelled before a frame has run, so the two single calls and the repeating one must all
    // vanish unrun.
    o.cancelInvoke("spawn");
    EXPECT_FALSE(o.isInvoking("spawn"));
    EXPECT_TRUE(o.isInvoking("score"));
    EXPECT_TRUE(other.isInvoking("spawn")) << "the name is per component";
    app.seconds(1.0f);
    // Both remaining calls are due at 0.2 s, and they run in the order in which they were
    // scheduled.
    EXPECT_EQ(ran, (std::vector<std::string>{"score", "other spawn"}));
}

TEST_F(DelayedCalls, InvokeDueIsTheFirstPendingCallOfThatName) {
    carrot::Component& o = owner();
    const double start = carrot::Time::time();
    EXPECT_FALSE(o.invokeDue("end").has_value());
    o.invoke("end", 3.0f, [] {});
    o.invoke("end", 1.0f, [] {});  // scheduled later, due sooner
    o.invoke("other", 0.5f, [] {});
    o.invokeRepeating("blink", 2.0f, 0.25f, [] {});
    ASSERT_TRUE(o.invokeDue("end").has_value());
    EXPECT_NEAR(*o.invokeDue("end") - start, 1.0, 1e-6);
    app.seconds(1.5f, 0.05f);
    EXPECT_NEAR(*o.invokeDue("end") - start, 3.0, 1e-6) << "the one that ran is no longer pending";
    // Now 2.1 s after the start: blink ran at 2.0 s, so its next time is 2.25 s.
    app.seconds(0.6f, 0.05f);
    ASSERT_TRUE(o.invokeDue("blink").has_value());
    EXPECT_NEAR(*o.invokeDue("blink") - start, 2.25, 1e-6) << "a repetition's next time";
    o.cancelInvoke("end");
    EXPECT_FALSE(o.invokeDue("end").has_value());
    EXPECT_FALSE(o.invokeDue("other").has_value());
}

TEST_F(DelayedCalls, RepeatingCallCanCancelItself) {
    carrot::Component& o = owner();
    int n = 0;
    o.invokeRepeating("tick", 0.0f, 0.1f, [&] {
        // Cancels from inside the running callback, so the scheduler must not put the call back
        // afterwards. Without the cancel, 2 s would give about twenty runs.
        if (++n == 3) o.cancelInvoke("tick");
    });
    app.seconds(2.0f);
    EXPECT_EQ(n, 3);
}

TEST_F(DelayedCalls, CallsEndWithTheirComponent) {
    struct Case {
        const char* what;
        bool destroyObject;
        bool destroyInPass;  // destroyed during the frame in which the call falls due
    };
    const Case cases[] = {
        {"component destroyed early", false, false},
        {"object destroyed early", true, false},
        {"component destroyed in the frame it falls due", false, true},
        {"object destroyed in the frame it falls due", true, true},
    };
    for (const Case& c : cases) {
        carrot::Object& holder = world().createObject("Holder");
        coretest::Probe& p = holder.addComponent<coretest::Probe>();
        int ran = 0;
        // 0.475 lies between the frames at 0.45 and 0.5, so rounding of the clock cannot move the
        // call into another frame.
        p.invoke("once", 0.475f, [&] { ++ran; });
        p.invokeRepeating("many", 0.1f, 0.1f, [&] { ++ran; });
        auto kill = [&] {
            if (c.destroyObject)
                world().destroy(holder);
            else
                world().destroy(p);
        };
        if (c.destroyInPass) {
            // The repeating call has already run by now, so the count is reset and only runs after
            // the destruction matter.
            app.seconds(0.45f, 0.05f);
            ran = 0;
            // Updates come before the delayed calls of the same frame. Destroying the owner here
            // must therefore stop both calls that fall due at 0.5 s.
            p.onUpdateHook = [&](coretest::Probe&) { kill(); };  // the next frame reaches 0.5 s
        } else {
            kill();
        }
        app.seconds(1.0f, 0.05f);
        EXPECT_EQ(ran, 0) << c.what;
        // The entries must be gone from the scheduler, not merely skipped, or they would pile up
        // as objects come and go.
        EXPECT_EQ(world().scheduler().size(), 0u) << c.what;
    }
}

// A game's pause flag stops its own updates; the game clock and its delayed calls go on.
struct PausableSpawner : carrot::Component {
    bool paused = false;
    int moves = 0;
    int spawns = 0;
    void start() override { invokeRepeating("spawn", 0.5f, 0.5f, [this] { ++spawns; }); }
    void update() override {
        if (!paused) ++moves;
    }
};

TEST_F(DelayedCalls, PauseFlagDoesNotStopDelayedCalls) {
    auto& s = world().createObject("Spawner").addComponent<PausableSpawner>();
    // One frame lets start() schedule the spawning and update() count a first move before the
    // pause.
    app.frames(1);
    s.paused = true;
    int movesAtPause = s.moves;
    double t0 = carrot::Time::time();
    app.seconds(2.0f);
    EXPECT_EQ(s.moves, movesAtPause);
    EXPECT_NEAR(carrot::Time::time() - t0, 2.0, 1e-3);
    // Runs at 0.5, 1.0, 1.5 and 2.0 s after start, as if the flag had not been set.
    EXPECT_EQ(s.spawns, 4);
}

}  // namespace
