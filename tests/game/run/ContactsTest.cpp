/*
 * Checks how the runner answers what it touches: floors, hurdles, carrots and direction changers.
 * One set of tests calls the collision and trigger handlers directly and advances frames by chosen
 * times; the other drops or runs the runner through real colliders and lets the physics engine
 * call the same handlers. Results are read from static flags and counters on the game classes,
 * which outlive a single contact, so the tests set them by hand before each case. Destruction
 * takes effect only when a frame is run, so a test holds a Ref and runs a frame before asking
 * whether an object is gone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/RunFixture.h"

namespace {

using carrot::Object;
using carrot::Ref;
using game::BunnyScript;
using game::gamemanager;
using game::PowerUpsTrigger;

// The runner's handlers called as the physics engine calls them, so that timing is exact.
class Contacts : public gametest::RunFixture {
protected:
    void SetUp() override {
        sfxSource();
        r = makeRunner({.pickups = false});
        particle = &world().createObject("ShieldParticle");
        r.bunny->shiledFxParticle = particle->ref();
        frameOnly();
        goLive();
    }
    // The box stands at z = 50, away from where these tests put the runner (z = 30 at most), so a
    // reaction comes from the handler call and not from an overlap. Solid boxes are told apart by
    // name, and changers by tag.
    Object& thing(const std::string& name, bool trigger = false, const std::string& tag = "Untagged") {
        return box(name, glm::vec3(0.0f, 0.0f, 50.0f), glm::vec3(1.0f), trigger, tag);
    }
    void touch(Object& o) { r.bunny->onCollisionEnter(contactWith(o)); }
    void enter(Object& o) { r.bunny->onTriggerEnter(colliderOf(o)); }
    void leave(Object& o) { r.bunny->onTriggerExit(colliderOf(o)); }
    // A Ref gives null once its object is destroyed, so this can still be asked when a plain
    // Object& would dangle.
    static bool gone(const Ref<Object>& o) { return o.get() == nullptr; }

    gametest::Runner r;
    Object* particle = nullptr;
};

TEST_F(Contacts, SolidContactTableByName) {
    struct Case {
        const char* name;
        bool onGround, removed, failed;
    };
    // Names match by a case-sensitive substring: "Ramp_Plane_up" counts as a floor because it
    // contains "Plane", while "Carrot" does nothing because the whole "Carrot_for_Game" is needed.
    const Case cases[] = {
        {"Floor_Plane", true, false, false},
        {"Plane (Clone)", true, false, false},
        {"Ramp_Plane_up", true, false, false},
        {"Carrot_for_Game", false, true, false},
        {"Hurdle_3_Cone", false, false, true},
        {"Plane_with_Hurdle", true, false, true},  // each word gets its own treatment
        {"Carrot_for_Game on a Plane", true, true, false},
        {"plane", false, false, false},  // case-sensitive
        {"hurdle", false, false, false},
        {"Carrot", false, false, false},
        {"Magnet", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both flags are cleared for each row. A dead runner ignores contacts, so without this the
        // rows after "Hurdle_3_Cone" would show no reaction at all.
        BunnyScript::onGround = false;
        gamemanager::gamefailed = false;
        Object& o = thing(c.name);
        Ref<Object> ref = o.ref();
        touch(o);
        EXPECT_EQ(BunnyScript::onGround, c.onGround);
        EXPECT_EQ(gamemanager::gamefailed, c.failed);
        EXPECT_FALSE(gone(ref)) << "destruction waits for the end of the frame";
        frameOnly();
        EXPECT_EQ(gone(ref), c.removed);
        EXPECT_EQ(BunnyScript::carrotCount, 0) << "a solid carrot is not counted";
    }
}

TEST_F(Contacts, UnshieldedHurdleEndsTheRun) {
    // Three different non-zero coordinates, so that the effect's position below shows x and z
    // taken from the runner and y set to the road.
    r.object->transform().setPosition(glm::vec3(0.4f, 0.3f, 12.0f));
    Object& hurdle = thing("Hurdle_Barrier");
    touch(hurdle);
    EXPECT_TRUE(gamemanager::gamefailed);
    EXPECT_EQ(BunnyScript::lastObj.get(), &hurdle);
    EXPECT_STREQ(r.clip(), "Death_1");
    // This has to stop the test on failure, because the next line calls back() on the list of
    // plays, which must not be empty.
    ASSERT_EQ(playsOf("Sound/Die_Sound"), 1);
    EXPECT_TRUE(carrot::AudioLog::plays().back().oneShot);

    Object* fx = BunnyScript::particleEffect.get();
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->name, "DeathFx (Clone)");
    EXPECT_EQ(fx->parent(), r.object) << "carried along by the runner";
    glm::vec3 at = fx->transform().position();
    EXPECT_NEAR(at.x, 0.4f, 1e-5f);
    EXPECT_NEAR(at.y, 0.0f, 1e-5f) << "on the road, not at the runner's height";
    EXPECT_NEAR(at.z, 12.0f, 1e-5f);

    Ref<Object> hurdleRef = hurdle.ref();
    frameOnly();
    EXPECT_FALSE(gone(hurdleRef)) << "the hurdle stays until the revive";

    // Dead: a second hurdle changes nothing and plays no second death sound.
    Ref<Object> second = thing("Hurdle_Cone").ref();
    touch(*second);
    frameOnly();
    EXPECT_EQ(BunnyScript::lastObj.get(), &hurdle);
    EXPECT_EQ(BunnyScript::particleEffect.get(), fx);
    EXPECT_EQ(playsOf("Sound/Die_Sound"), 1);
    EXPECT_FALSE(gone(second));
}

// The revive takes away what the death left and runs on with the clip of the power-up in force; the
// glider has no clip of its own here.
TEST_F(Contacts, AReviveClearsTheDeathAndRunsWithThePowerUpsClip) {
    struct Case {
        bool magnet, shield, glider;
        const char* clip;
    };
    // Magnet wins over shield, and shield over the plain run: the row with both magnet and shield
    // expects "Magnet_run". Adding the glider to either changes nothing.
    const Case cases[] = {
        {false, false, false, "Take 001"}, {true, false, false, "Magnet_run"}, {false, true, false, "ShieldRun"},
        {true, true, false, "Magnet_run"}, {false, false, true, "Take 001"},   {true, false, true, "Magnet_run"},
        {false, true, true, "ShieldRun"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.clip) + (c.magnet ? " magnet" : "") + (c.shield ? " shield" : "") +
                     (c.glider ? " glider" : ""));
        // The row before ends with gamefailed still set, and a dead runner would ignore the new
        // hurdle, so the run is made live again first.
        goLive();
        // A shield left on by the row before would absorb the hurdle, and there would be no death
        // to revive from.
        PowerUpsTrigger::magnet = PowerUpsTrigger::shield = PowerUpsTrigger::glider = false;
        Object& hurdle = thing("Hurdle_Cone");
        Ref<Object> hurdleRef = hurdle.ref();
        touch(hurdle);
        ASSERT_TRUE(gamemanager::gamefailed);
        Ref<Object> fx = BunnyScript::particleEffect;
        ASSERT_TRUE(fx);
        // Lowered here so that the true seen after the revive can only have been set by revive().
        BunnyScript::onGround = false;
        // The power-ups are given after the death, since a shield held during the touch would have
        // prevented it.
        PowerUpsTrigger::magnet = c.magnet;
        PowerUpsTrigger::shield = c.shield;
        PowerUpsTrigger::glider = c.glider;

        r.bunny->revive();
        EXPECT_STREQ(r.clip(), c.clip);
        EXPECT_TRUE(BunnyScript::onGround);
        EXPECT_TRUE(gamemanager::gamefailed) << "the run goes on only when the screens say so";
        frameOnly();
        EXPECT_TRUE(gone(hurdleRef));
        EXPECT_TRUE(gone(fx));
        EXPECT_TRUE(r.object->transform().children().empty()) << "no death effect left on the runner";
    }
}

TEST_F(Contacts, EveryHandlerStandsStillWhilePausedOrDead) {
    // Each pass sets exactly one of the two flags, which shows that either one alone is enough to
    // silence the handlers.
    for (bool paused : {true, false}) {
        SCOPED_TRACE(paused ? "paused" : "dead");
        gamemanager::gamepaused = paused;
        gamemanager::gamefailed = !paused;
        BunnyScript::onGround = false;
        BunnyScript::directionChange = false;
        // With the shield on, a hurdle that got through would show up as a particle switched off
        // and, in the dead pass too, as a hurdle destroyed.
        PowerUpsTrigger::shield = true;
        Object& floor = thing("Floor_Plane");
        Object& hurdle = thing("Hurdle");
        Object& solidCarrot = thing("Carrot_for_Game");
        Object& carrot = thing("Carrot_for_Game", true);
        Object& changer = thing("Turn", true, "DirectionChanger");
        std::vector<Ref<Object>> kept = {hurdle.ref(), solidCarrot.ref(), carrot.ref()};
        touch(floor);
        touch(hurdle);
        touch(solidCarrot);
        enter(carrot);
        enter(changer);
        frameOnly();
        EXPECT_FALSE(BunnyScript::onGround);
        EXPECT_FALSE(BunnyScript::directionChange);
        EXPECT_EQ(BunnyScript::carrotCount, 0);
        EXPECT_TRUE(PowerUpsTrigger::shield) << "no hurdle was absorbed";
        EXPECT_EQ(gamemanager::gamefailed, !paused) << "no death while paused";
        for (const Ref<Object>& o : kept) EXPECT_FALSE(gone(o));
        EXPECT_EQ(playsOf("Sound/Die_Sound"), 0);
        EXPECT_TRUE(particle->activeSelf());

        // Entering the changer was ignored above, so the flag is raised by hand to give the exit
        // handler something it could wrongly clear.
        BunnyScript::directionChange = true;
        leave(changer);
        EXPECT_TRUE(BunnyScript::directionChange) << "leaving a changer changes nothing either";
    }
}

// The time since the first hit is built up from frames of chosen length: 0.005, then 0.009, then
// 0.0101 s. The second hurdle, met at 0.005 s, does not prolong the protection: the flag is down
// at 0.0101 s, well before 0.015 s.
TEST_F(Contacts, ShieldAbsorbsTheHurdlesMetWithinAHundredthOfASecond) {
    PowerUpsTrigger::shield = true;
    r.object->transform().setPosition(glm::vec3(-0.75f, 0.5f, 30.0f));
    Object& first = thing("Hurdle_1");
    Ref<Object> firstRef = first.ref();
    touch(first);
    EXPECT_FALSE(gamemanager::gamefailed);
    EXPECT_FALSE(particle->activeSelf()) << "the shield particle goes out";
    EXPECT_TRUE(PowerUpsTrigger::shield) << "the flag drops only 0.01 s later";
    EXPECT_EQ(playsOf("Sound/Die_Sound"), 0);
    Object* brk = nullptr;
    // Only the runner's direct children are searched, so finding the effect here also proves that
    // it is attached to the runner.
    for (carrot::Transform* c : r.object->transform().children())
        if (c->object().name == "ShieldBreakFx (Clone)") brk = &c->object();
    ASSERT_NE(brk, nullptr) << "the break effect is carried by the runner";
    glm::vec3 at = brk->transform().position();
    EXPECT_NEAR(at.x, -0.75f, 1e-5f);
    // The effect sits 0.2 above the runner, whose height was set to 0.5.
    EXPECT_NEAR(at.y, 0.7f, 1e-5f);
    EXPECT_NEAR(at.z, 30.0f, 1e-5f);

    app.frames(1, 0.005f);
    EXPECT_TRUE(gone(firstRef)) << "the absorbed hurdle is destroyed";
    ASSERT_TRUE(PowerUpsTrigger::shield);
    Object& within = thing("Hurdle_2");
    touch(within);
    EXPECT_FALSE(gamemanager::gamefailed) << "0.005 s after the hit: absorbed too";
    app.frames(1, 0.004f);
    EXPECT_TRUE(PowerUpsTrigger::shield) << "0.009 s after the hit";

    app.frames(1, 0.0011f);
    EXPECT_FALSE(PowerUpsTrigger::shield) << "0.0101 s after the hit: ShieldOff has run";
    Object& after = thing("Hurdle_3");
    touch(after);
    EXPECT_TRUE(gamemanager::gamefailed);
    EXPECT_EQ(BunnyScript::lastObj.get(), &after);
    EXPECT_EQ(playsOf("Sound/Die_Sound"), 1);
}

TEST_F(Contacts, ShieldOffRunsWhilePaused) {
    PowerUpsTrigger::shield = true;
    // The hit comes before the pause, because a paused runner would ignore the hurdle and no
    // ShieldOff would be due. The two frames then add up to 0.02 s, past the 0.01 s delay.
    touch(thing("Hurdle"));
    gamemanager::gamepaused = true;
    app.frames(2, 0.01f);
    EXPECT_FALSE(PowerUpsTrigger::shield);
}

TEST_F(Contacts, TriggersCountCarrotsAndMarkDirectionChangers) {
    // Text before or after "Carrot_for_Game" does not matter. The count goes up at the touch
    // itself, while the object goes at the end of the frame.
    Ref<Object> c1 = thing("Carrot_for_Game", true).ref();
    Ref<Object> c2 = thing("Row_Carrot_for_Game (Clone)", true).ref();
    enter(*c1);
    EXPECT_EQ(BunnyScript::carrotCount, 1);
    enter(*c2);
    EXPECT_EQ(BunnyScript::carrotCount, 2);
    frameOnly();
    EXPECT_TRUE(gone(c1));
    EXPECT_TRUE(gone(c2));

    struct Case {
        const char* tag;
        bool marks;
    };
    // Unlike names, tags must match whole: "DirectionChanger2" contains the right tag and still
    // marks nothing.
    for (Case c : {Case{"DirectionChanger", true}, Case{"directionchanger", false}, Case{"DirectionChanger2", false},
                   Case{"Untagged", false}}) {
        SCOPED_TRACE(c.tag);
        Object& changer = thing("Turn", true, c.tag);
        BunnyScript::directionChange = false;
        enter(changer);
        EXPECT_EQ(BunnyScript::directionChange, c.marks);
        // Raised by hand for every tag, so that the exit is tested apart from the entry: a real
        // changer clears the flag, and the others leave it up.
        BunnyScript::directionChange = true;
        leave(changer);
        EXPECT_EQ(BunnyScript::directionChange, !c.marks);
    }
    EXPECT_EQ(BunnyScript::carrotCount, 2);
}

// Entering raises directionChange, and the exit that would lower it is ignored because the runner
// is dead by then. The flag therefore survives until the first swipe after the revive, which uses
// it up.
TEST_F(Contacts, DyingInsideAChangerKeepsTheTurnForAfterTheRevive) {
    Object& changer = thing("Turn", true, "DirectionChanger");
    enter(changer);
    touch(thing("Hurdle"));
    ASSERT_TRUE(gamemanager::gamefailed);
    leave(changer);
    EXPECT_TRUE(BunnyScript::directionChange);
    goLive();  // revived
    r.horizontal->sSwipeDirection = game::SwipeDirection::Right;
    frameOnly();
    EXPECT_EQ(r.bunny->targetx, 0.0f) << "the swipe turned instead of changing lane";
    EXPECT_NEAR(r.lookAt->transform().localEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_FALSE(BunnyScript::directionChange);
}

// The same reactions through the physics engine: a real floor, hurdle, carrot and changer.
class PhysicsContacts : public gametest::RunFixture {
protected:
    // The run is not made live here: the landing tests only drop the runner, and the tests that
    // need it to run forward call goLive() themselves once it is placed.
    void SetUp() override {
        sfxSource();
        r = makeRunner({.physics = true});
        frameOnly();
    }
    // The box is 1 high and centred at y = -0.5, so its top is the road at y = 0. It is 3 wide, so
    // floors at x = 0 and x = 10 leave a gap and the runner never stands on both.
    Object& floor(const std::string& name, float x = 0.0f) {
        return box(name, glm::vec3(x, -0.5f, 50.0f), glm::vec3(3.0f, 1.0f, 120.0f), false);
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) step();
    }
    gametest::Runner r;
};

// The same drop is made twice, onto "Road" and then onto "Road_Plane", so the name is the only
// difference that can explain the flag.
TEST_F(PhysicsContacts, LandingOnAPlaneAllowsTheNextJump) {
    floor("Road");
    floor("Road_Plane", 10.0f);
    r.object->transform().setPosition(glm::vec3(0.0f, 0.5f, 0.0f));
    steps(50);
    EXPECT_LT(r.position().y, 0.05f) << "it has landed";
    EXPECT_FALSE(BunnyScript::onGround) << "the floor is not named as one";
    r.object->transform().setPosition(glm::vec3(10.0f, 0.5f, 0.0f));
    steps(50);
    EXPECT_TRUE(BunnyScript::onGround);
}

TEST_F(PhysicsContacts, ALandingWhilePausedIsIgnoredUntilTheNextFloorPiece) {
    floor("Plane_1");
    floor("Plane_2", 10.0f);
    gamemanager::gamepaused = true;
    r.object->transform().setPosition(glm::vec3(0.0f, 1.0f, 0.0f));
    steps(60);
    EXPECT_LT(r.position().y, 0.05f) << "the physics engine runs on while paused";
    EXPECT_FALSE(BunnyScript::onGround);
    gamemanager::gamepaused = false;
    // The runner goes on resting on the first piece. The handler answers the start of a contact,
    // so lying there after the pause raises nothing; only the move to the other piece starts a new
    // one.
    steps(20);
    EXPECT_FALSE(BunnyScript::onGround) << "that contact began while paused";
    r.object->transform().setPosition(glm::vec3(10.0f, 0.3f, 0.0f));
    steps(40);
    EXPECT_TRUE(BunnyScript::onGround) << "the next floor piece re-enables jumping";
}

TEST_F(PhysicsContacts, RunningIntoAHurdleEndsTheRun) {
    floor("Plane");
    // As wide as the floor and standing on it, from y = 0 to 0.6, so the runner cannot pass beside
    // it.
    Object& hurdle = box("Hurdle_3_Cone", glm::vec3(0.0f, 0.3f, 4.0f), glm::vec3(3.0f, 0.6f, 0.2f), false);
    r.object->transform().setPosition(glm::vec3(0.0f, 0.01f, 0.0f));
    goLive();
    // Stops at the death, with a limit of 200 steps so that a missed hurdle fails the assertion
    // below instead of looping forever.
    for (int i = 0; i < 200 && !gamemanager::gamefailed; ++i) step();
    ASSERT_TRUE(gamemanager::gamefailed);
    EXPECT_EQ(BunnyScript::lastObj.get(), &hurdle);
    float z = r.position().z;
    steps(30);
    EXPECT_NEAR(r.position().z, z, 0.05f) << "the runner stands still once dead";
    EXPECT_EQ(playsOf("Sound/Die_Sound"), 1);
}

TEST_F(PhysicsContacts, CarrotOnTheWayIsCountedOnceAndGivesItsEffect) {
    floor("Plane");
    Object& carrot = box("Carrot_for_Game", glm::vec3(0.0f, 0.3f, 3.0f), glm::vec3(0.3f), true);
    r.object->transform().setPosition(glm::vec3(0.0f, 0.01f, 0.0f));
    goLive();
    Ref<Object> ref = carrot.ref();
    for (int i = 0; i < 100 && ref.get(); ++i) step();
    EXPECT_EQ(ref.get(), nullptr);
    // More steps after the carrot has gone, so that a second count or a second sound would have
    // time to appear.
    steps(20);
    EXPECT_EQ(BunnyScript::carrotCount, 1);
    EXPECT_EQ(playsOf("Sound/coin_sound"), 1);
    EXPECT_NE(world().find("CarrotFx (Clone)"), nullptr);
    EXPECT_FALSE(gamemanager::gamefailed);
}

TEST_F(PhysicsContacts, DirectionChangerVolumeMarksTheStretchInsideIt) {
    floor("Plane");
    // The volume is 2 deep around z = 4, so it reaches from z = 3 to z = 5. The z > 6 asked for
    // below puts the runner beyond its far side.
    box("Changer", glm::vec3(0.0f, 0.5f, 4.0f), glm::vec3(3.0f, 1.0f, 2.0f), true, "DirectionChanger");
    r.object->transform().setPosition(glm::vec3(0.0f, 0.01f, 0.0f));
    goLive();
    bool seen = false;
    for (int i = 0; i < 100; ++i) {
        step();
        // The flag is up only during part of the run and down again at the end, so it has to be
        // remembered from step to step.
        seen = seen || BunnyScript::directionChange;
    }
    EXPECT_TRUE(seen);
    EXPECT_GT(r.position().z, 6.0f);
    EXPECT_FALSE(BunnyScript::directionChange) << "cleared on leaving it";
}

}  // namespace
