/*
 * Checks when coroutine sequences run, resume and end. A sequence notes its steps in a Trace owned
 * by the test, and an EndGuard inside its frame marks the Trace when that frame is destroyed,
 * whether the body finished or was dropped at a wait. The sequence holds only a pointer, and the
 * Trace dies before the fixture's app, so a sequence must have ended by the time its Trace goes
 * out of scope.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Fixtures.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace {

// What a sequence did, kept outside the component so that it can be read after the component is gone.
struct Trace {
    std::vector<std::string> steps;
    std::vector<long> frames;
    double waitedAt = -1.0;
    bool ended = false;  // the sequence's frame was destroyed, however it ended
};

struct EndGuard {
    Trace* trace;
    // As a local of the coroutine it is destroyed at the end of the body, and also when a
    // suspended frame is freed.
    ~EndGuard() { trace->ended = true; }
};

carrot::Task timed(Trace* t, float wait) {
    EndGuard guard{t};
    t->steps.push_back("begin " + std::to_string(carrot::Time::frameCount()));
    co_await carrot::seconds(wait);
    t->steps.push_back("waited");
    t->waitedAt = carrot::Time::time();
    co_await carrot::nextFrame();
    t->steps.push_back("next " + std::to_string(carrot::Time::frameCount()));
}

carrot::Task everyFrame(Trace* t, int n) {
    EndGuard guard{t};
    for (int i = 0; i < n; ++i) {
        t->frames.push_back(carrot::Time::frameCount());
        co_await carrot::nextFrame();
    }
}

struct Sequences : ::testing::Test {
    void SetUp() override { coretest::registerTestTypes(); }
    testing_support::TestApp app;
    carrot::World& world() { return app.world(); }
    carrot::Component& owner(carrot::Object* parent = nullptr) {
        // Any component can own a sequence; Piece adds no entries to the event list.
        return world().createObject("Seq", parent).addComponent<coretest::Piece>();
    }
};

TEST_F(Sequences, RunAtOnceToTheFirstWaitThenResumeOnTheGameClock) {
    carrot::Component& c = owner();
    app.frames(3);
    Trace t;
    double started = carrot::Time::time();
    long frame = carrot::Time::frameCount();
    c.startCoroutine(timed(&t, 0.5f));
    // The first step is there before any frame has run, so startCoroutine itself runs the body up
    // to its first wait.
    EXPECT_EQ(t.steps, (std::vector<std::string>{"begin " + std::to_string(frame)}));
    app.seconds(0.45f);
    EXPECT_EQ(t.steps.size(), 1u) << "not before its time";
    long waitedIn = -1;
    for (int i = 0; i < 10 && t.steps.size() == 1; ++i) {
        // Read just before the frame runs, which is the number the frame runs under; the step
        // after nextFrame must then show this number plus one.
        waitedIn = carrot::Time::frameCount();
        app.frames(1);
    }
    ASSERT_EQ(t.steps.size(), 2u) << "the wait ends in the first frame that reaches it";
    EXPECT_GE(t.waitedAt - started, 0.5 - 1e-4);
    // The wait can overshoot by at most one frame of 1/60 s; the 1e-4 allows for rounding in the
    // summed frame times.
    EXPECT_LT(t.waitedAt - started, 0.5 + 1.0 / 60 + 1e-4);
    app.frames(1);
    ASSERT_EQ(t.steps.size(), 3u);
    EXPECT_EQ(t.steps[2], "next " + std::to_string(waitedIn + 1)) << "nextFrame resumes in the following frame";
    EXPECT_TRUE(t.ended);
}

TEST_F(Sequences, NextFrameResumesOncePerFrame) {
    carrot::Component& c = owner();
    app.frames(1);
    long first = carrot::Time::frameCount();
    Trace t;
    c.startCoroutine(everyFrame(&t, 4));
    app.frames(10);
    // The first entry is made by startCoroutine under the number of the frame about to run, and
    // nextFrame doesn't resume in that same frame, so four entries take four consecutive numbers.
    EXPECT_EQ(t.frames, (std::vector<long>{first, first + 1, first + 2, first + 3}));
    EXPECT_TRUE(t.ended);
}

// Ends a sequence in five ways while it waits for its 0.2 s, then lets a full second pass. Only
// "begin" may be in the trace, the frame must be freed and the scheduler left empty.
TEST_F(Sequences, EndWithTheirComponentOrWhenTheObjectIsDeactivated) {
    struct Case {
        const char* what;
        std::function<void(carrot::World&, carrot::Component&)> end;
    };
    const Case cases[] = {
        {"component destroyed", [](carrot::World& w, carrot::Component& c) { w.destroy(c); }},
        {"object destroyed", [](carrot::World& w, carrot::Component& c) { w.destroy(c.object()); }},
        {"object deactivated", [](carrot::World&, carrot::Component& c) { c.object().setActive(false); }},
        {"parent deactivated", [](carrot::World&, carrot::Component& c) { c.object().parent()->setActive(false); }},
        {"stopped", [](carrot::World&, carrot::Component& c) { c.stopAllCoroutines(); }},
    };
    for (const Case& k : cases) {
        carrot::Object& parent = world().createObject("Parent");
        carrot::Component& c = owner(&parent);
        carrot::Ref<carrot::Component> ref(&c);
        Trace t;
        c.startCoroutine(timed(&t, 0.2f));
        app.frames(2);
        k.end(world(), c);
        app.frames(1);
        // The Ref is empty after the two cases that destroy something, and c then refers to a
        // component that is gone, so it may be touched only inside this branch.
        if (ref) {  // deactivated ones come back: their sequence does not
            parent.setActive(true);
            c.object().setActive(true);
        }
        app.seconds(1.0f);
        EXPECT_EQ(t.steps.size(), 1u) << k.what;
        EXPECT_TRUE(t.ended) << k.what << ": its frame is freed";
        EXPECT_EQ(world().scheduler().size(), 0u) << k.what;
        world().destroy(parent);
        app.frames(1);
    }
}

TEST_F(Sequences, DoNotResumeOnceTheirComponentIsDestroyedInTheSameFrame) {
    carrot::Component& c = owner();
    coretest::Probe& killer = world().createObject("Killer").addComponent<coretest::Probe>();
    Trace t;
    c.startCoroutine(everyFrame(&t, 10));
    app.frames(1);
    // Still one entry: the sequence started under this frame's number and would resume in the next
    // one.
    ASSERT_EQ(t.frames.size(), 1u);
    // Destroyed in the per-frame pass; the sequence would resume after it, in the same frame.
    carrot::Ref<carrot::Component> target(&c);
    killer.onUpdateHook = [&](coretest::Probe&) {
        // The hook runs in both frames below, so it must not destroy twice: destroyed() tells of a
        // component already marked, and the Ref is empty once it is gone.
        if (target && !target->destroyed()) world().destroy(*target);
    };
    app.frames(2);
    EXPECT_EQ(t.frames.size(), 1u);
    EXPECT_TRUE(t.ended);
}

// The token lives in the coroutine's frame from its creation, so it shows the frame being freed even
// when the body never ran.
carrot::Task holding(std::shared_ptr<Trace> token) {
    token->steps.push_back("ran");
    co_await carrot::nextFrame();
}

TEST_F(Sequences, StartOnAnInactiveObjectDoesNothing) {
    carrot::Component& c = owner();
    c.object().setActive(false);
    auto token = std::make_shared<Trace>();
    std::weak_ptr<Trace> frame = token;
    // Moving the token hands over the test's only share, so the weak pointer expires as soon as
    // the coroutine's frame is freed.
    c.startCoroutine(holding(std::move(token)));
    EXPECT_TRUE(frame.expired()) << "the sequence is dropped, not kept";
    EXPECT_EQ(world().scheduler().size(), 0u);
    c.object().setActive(true);
    app.frames(2);
    EXPECT_EQ(world().scheduler().size(), 0u) << "and it does not start later";
}

}  // namespace
