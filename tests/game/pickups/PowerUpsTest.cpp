/*
 * Sends objects into the pick-up component's trigger handler by hand and checks what follows:
 * static flags, visuals, animation clips, the sound log and the saved "glider" key. SetUp builds a
 * runner before each test, and tests about start-up or reloading unload the scene and build again.
 * Timed tests move the world clock in 0.125 s frames to the last frame before an end and then to
 * the end itself. The flags are process-wide while scheduled ends belong to the scene, so a flag
 * can outlive the end that would have cleared it.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/prefs/PrefStore.h"
#include "game/RunFixture.h"
#include "game/pickups/powerUpsScript.h"

namespace {

namespace Prefs = carrot::Prefs;
using carrot::Object;
using carrot::Ref;
using game::BunnyScript;
using game::gamemanager;
using game::PowerUpsTrigger;

// The runner with its pick-up component, the magnet and shield visuals and the sound-effect source.
// The clock stands at 0 until a test lets time pass, so the power-up ends fall on exact times.
class PowerUps : public gametest::RunFixture {
protected:
    void SetUp() override { build({}); }
    // The visuals must be assigned before frameOnly(), since the component's start hides them in
    // that frame. The clip is set to "Take 001" last, so a test that still reads it knows that no
    // pickup has played one. After unloading the scene, a test must call this again before it uses
    // r or the visual pointers.
    void build(gametest::RunnerOptions o) {
        sfxSource();
        r = makeRunner(o);
        magnetVisual = &world().createObject("MagnetFX");
        shieldVisual = &world().createObject("ShieldFX");
        r.pickups->magnetFX = magnetVisual->ref();
        r.pickups->shieldFx = shieldVisual->ref();
        frameOnly();
        goLive();
        r.anim->play("Take 001");
    }
    Object& pickup(const std::string& name) {
        return box(name, glm::vec3(0.0f, 0.0f, 60.0f), glm::vec3(1.0f), true);
    }
    void enter(Object& o) { r.pickups->onTriggerEnter(colliderOf(o)); }
    void take(const std::string& name) { enter(pickup(name)); }
    // Lets game time pass in frames of an exactly representable length.
    void passTo(double t) {
        while (world().clock().time + 1e-9 < t) app.frames(1, 0.125f);
    }
    double now() const { return app.app->world().clock().time; }
    bool pending(const char* name) { return world().scheduler().pending(r.pickups, name); }
    static int bonusSounds() { return playsOf("Sound/bonus"); }

    gametest::Runner r;
    Object* magnetVisual = nullptr;
    Object* shieldVisual = nullptr;
};

TEST_F(PowerUps, StartClearsTheFlagsLoadsTheSoundsAndHidesTheVisuals) {
    world().unloadScene();
    gametest::resetRunStatics();
    // Raised by hand after the reset, so the false values below can only come from the new
    // component's start.
    PowerUpsTrigger::magnet = PowerUpsTrigger::coinDoubler = PowerUpsTrigger::shield = PowerUpsTrigger::glider = true;
    build({});
    EXPECT_FALSE(PowerUpsTrigger::magnet);
    EXPECT_FALSE(PowerUpsTrigger::coinDoubler);
    EXPECT_FALSE(PowerUpsTrigger::shield);
    EXPECT_FALSE(PowerUpsTrigger::glider);
    ASSERT_NE(r.pickups->audioClip, nullptr);
    ASSERT_NE(r.pickups->powerUpsSound, nullptr);
    EXPECT_EQ(r.pickups->audioClip->path(), "Sound/coin_sound");
    EXPECT_EQ(r.pickups->powerUpsSound->path(), "Sound/bonus");
    EXPECT_FALSE(magnetVisual->activeSelf());
    EXPECT_FALSE(shieldVisual->activeSelf());
}

// A case-sensitive part of the name decides: "PowerUp_Magnet (Clone)" counts as a magnet and
// "magnet" as nothing. "Magnet_Shield" takes effect as both, giving two bonus sounds and leaving
// the shield's clip, which is played last.
TEST_F(PowerUps, PickupTableByName) {
    struct Case {
        const char* name;
        bool magnet, doubler, shield, glider;
        const char* clip;  // the last clip played; "Take 001" = none
        int sounds;
    };
    const Case cases[] = {
        {"Magnet", true, false, false, false, "Magnetjump", 1},
        {"PowerUp_Magnet (Clone)", true, false, false, false, "Magnetjump", 1},
        {"Coin2X", false, true, false, false, "Take 001", 1},
        {"Shield", false, false, true, false, "ShieldRun", 1},
        {"Glider", false, false, false, true, "GliderStart", 1},
        {"Magnet_Shield", true, false, true, false, "ShieldRun", 2},  // taken as each of them
        {"magnet", false, false, false, false, "Take 001", 0},      // case-sensitive
        {"Hurdle", false, false, false, false, "Take 001", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one runner, so the effects of the row before are put back by hand. Ends
        // scheduled by earlier rows cannot interfere, because the clock stands still throughout
        // the loop.
        PowerUpsTrigger::resetStatics();
        Prefs::setInt("glider", 0);
        magnetVisual->setActive(false);
        shieldVisual->setActive(false);
        r.anim->play("Take 001");
        carrot::AudioLog::clear();
        Object& o = pickup(c.name);
        // Taken before the pickup, because the object may be gone after the frame below; the Ref
        // then yields null where o itself would dangle.
        Ref<Object> ref = o.ref();
        enter(o);
        EXPECT_EQ(PowerUpsTrigger::magnet, c.magnet);
        EXPECT_EQ(PowerUpsTrigger::coinDoubler, c.doubler);
        EXPECT_EQ(PowerUpsTrigger::shield, c.shield);
        EXPECT_EQ(PowerUpsTrigger::glider, c.glider);
        EXPECT_EQ(magnetVisual->activeSelf(), c.magnet);
        EXPECT_EQ(shieldVisual->activeSelf(), c.shield);
        EXPECT_STREQ(r.clip(), c.clip);
        EXPECT_EQ(bonusSounds(), c.sounds);
        EXPECT_EQ(Prefs::getInt("glider"), c.glider ? 1 : 0);
        frameOnly();
        EXPECT_EQ(ref.get() == nullptr, c.sounds > 0) << "a picked-up power-up is removed";
    }
}

TEST_F(PowerUps, CarrotPickupGivesTheEffectAheadAndTheCoinSound) {
    r.object->transform().setPosition(glm::vec3(0.75f, 0.4f, 33.0f));
    Object& carrot = pickup("Carrot_for_Game");
    enter(carrot);
    EXPECT_EQ(playsOf("Sound/coin_sound"), 1);
    EXPECT_EQ(bonusSounds(), 0);
    EXPECT_EQ(BunnyScript::carrotCount, 0) << "counting is the runner's own trigger handler's";
    Object* fx = world().find("CarrotFx (Clone)");
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->parent(), nullptr);
    glm::vec3 at = fx->transform().position();
    EXPECT_NEAR(at.x, 0.75f, 1e-5f);
    EXPECT_NEAR(at.y, 0.4f, 1e-5f);
    // 33 + 2.5: the effect appears ahead of the runner, with the runner's x and y, and not at the
    // carrot's z of 60.
    EXPECT_NEAR(at.z, 35.5f, 1e-5f);
    Ref<Object> ref = carrot.ref();
    frameOnly();
    EXPECT_EQ(ref.get(), nullptr);
}

TEST_F(PowerUps, PickupsIgnoredWhilePausedOrFailed) {
    for (bool paused : {true, false}) {
        SCOPED_TRACE(paused ? "paused" : "failed");
        gamemanager::gamepaused = paused;
        gamemanager::gamefailed = !paused;
        for (const char* name : {"Carrot_for_Game", "Magnet", "Coin2X", "Shield", "Glider"}) {
            SCOPED_TRACE(name);
            Object& o = pickup(name);
            enter(o);
            frameOnly();
            EXPECT_NE(world().find(name), nullptr) << "it stays where it is";
        }
        EXPECT_FALSE(PowerUpsTrigger::magnet || PowerUpsTrigger::coinDoubler || PowerUpsTrigger::shield ||
                     PowerUpsTrigger::glider);
        EXPECT_TRUE(carrot::AudioLog::plays().empty());
        EXPECT_EQ(world().find("CarrotFx (Clone)"), nullptr);
        EXPECT_EQ(Prefs::getInt("glider"), 0);
        EXPECT_FALSE(pending("offMagnet") || pending("Coin2XOff") || pending("OffShield") || pending("OffGlider"));
    }
}

TEST_F(PowerUps, EndsComeTenSecondsLaterOnTheGameClockAlsoWhilePaused) {
    struct Case {
        const char* name;
        bool* flag;
        Object* visual;
        const char* endClip;
    };
    // The doubler is not listed, since it blinks before its end and has its own tests. The glider
    // has no visual, hence the null that the checks below skip.
    const Case cases[] = {
        {"Magnet", &PowerUpsTrigger::magnet, magnetVisual, "Jump_1"},
        {"Shield", &PowerUpsTrigger::shield, shieldVisual, "Jump_1"},
        {"Glider", &PowerUpsTrigger::glider, nullptr, "GliderLand"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        goLive();
        // The clock runs on between rows, so each row measures from its own start: the second
        // begins at 10 and ends at 20.
        double t0 = now();
        take(c.name);
        gamemanager::gamepaused = true;  // the pause is only a flag
        // 9.875 is 79 frames of 0.125 s, the last frame before the end at 10.
        passTo(t0 + 9.875);
        EXPECT_TRUE(*c.flag);
        if (c.visual) {
            EXPECT_TRUE(c.visual->activeSelf());
        }
        // Overwrites the pickup's clip, so the end clip read below must have been played by the
        // end itself.
        r.anim->play("Take 001");
        passTo(t0 + 10.0);
        EXPECT_FALSE(*c.flag);
        if (c.visual) {
            EXPECT_FALSE(c.visual->activeSelf());
        }
        EXPECT_STREQ(r.clip(), c.endClip);
    }
}

TEST_F(PowerUps, GliderLiftsOffLaysItsCarrotsAndLandsAfterTenSeconds) {
    world().unloadScene();
    gametest::resetRunStatics();
    build({.physics = true});
    r.pickups->gliderCarrots = {gametest::prefab("Formation_A"), gametest::prefab("Formation_B"),
                                gametest::prefab("Formation_C")};
    r.object->transform().setPosition(glm::vec3(0.375f, 0.0f, 40.0f));
    BunnyScript::onGround = true;
    take("Glider");
    EXPECT_TRUE(PowerUpsTrigger::glider);
    EXPECT_EQ(Prefs::getInt("glider"), 1);
    EXPECT_FALSE(r.body->useGravity);
    EXPECT_FALSE(BunnyScript::onGround) << "no jump while gliding";
    EXPECT_STREQ(r.clip(), "GliderStart");
    EXPECT_EQ(bonusSounds(), 1);

    Object* formation = nullptr;
    for (const char* n : {"Formation_A (Clone)", "Formation_B (Clone)", "Formation_C (Clone)"})
        if (Object* o = world().find(n)) formation = o;
    ASSERT_NE(formation, nullptr);
    glm::vec3 at = formation->transform().position();
    // The runner stands at x 0.375, yet the formation is laid at x 0. Its z does follow the
    // runner: 40 + 25 = 65.
    EXPECT_NEAR(at.x, 0.0f, 1e-5f) << "laid on the middle of the road";
    EXPECT_NEAR(at.y, 4.5f, 1e-5f);
    EXPECT_NEAR(at.z, 65.0f, 1e-5f);
    glm::quat q = formation->transform().rotation();
    // A |w| of 1 means no rotation. The absolute value is needed because q and -q are the same
    // rotation.
    EXPECT_NEAR(std::abs(q.w), 1.0f, 1e-6f);

    passTo(now() + 10.0);
    EXPECT_FALSE(PowerUpsTrigger::glider);
    EXPECT_TRUE(BunnyScript::onGround) << "a jump is possible at once, even high in the air";
    EXPECT_TRUE(r.body->useGravity);
    EXPECT_EQ(Prefs::getInt("glider"), 0);
}

TEST_F(PowerUps, EveryGliderFormationIsChosen) {
    r.pickups->gliderCarrots = {gametest::prefab("Formation_A"), gametest::prefab("Formation_B"),
                                gametest::prefab("Formation_C")};
    std::set<std::string> laid;
    // With an even choice among three, 60 picks miss one of them with a chance of about 3 x
    // (2/3)^60, less than one in ten billion. The clock stands still, so no glider ends in
    // between.
    for (int i = 0; i < 60; ++i) {
        take("Glider");
        frameOnly();
        for (auto& o : world().objects())
            if (!o->destroyed() && o->name.rfind("Formation_", 0) == 0) {
                laid.insert(o->name);
                world().destroy(*o);
            }
        frameOnly();
    }
    EXPECT_EQ(laid, (std::set<std::string>{"Formation_A (Clone)", "Formation_B (Clone)", "Formation_C (Clone)"}));
}

// A second pickup neither moves nor cancels the first end: taken at 0 and 5, the power-up goes off
// at 10, and a second end runs at 15 although the flag is already down.
TEST_F(PowerUps, ASecondPickupKeepsTheFirstEndAndRepeatsTheEndLater) {
    for (const char* name : {"Magnet", "Glider"}) {
        SCOPED_TRACE(name);
        bool& flag = std::string(name) == "Magnet" ? PowerUpsTrigger::magnet : PowerUpsTrigger::glider;
        const char* endClip = std::string(name) == "Magnet" ? "Jump_1" : "GliderLand";
        // Paused in between, so that only the ends play clips; they run all the same.
        double t0 = now();
        goLive();
        take(name);
        gamemanager::gamepaused = true;
        passTo(t0 + 5.0);
        // The pause must be lifted here, or the second pickup would be ignored and no second end
        // scheduled.
        goLive();
        take(name);
        gamemanager::gamepaused = true;
        passTo(t0 + 9.875);
        EXPECT_TRUE(flag);
        passTo(t0 + 10.0);
        EXPECT_FALSE(flag) << "the first end still comes at its time";
        EXPECT_STREQ(r.clip(), endClip);
        r.anim->play("Take 001");
        // A glider's first end has already written true and 0 here. Other values are planted so
        // that the second end's writing shows.
        BunnyScript::onGround = false;
        Prefs::setInt("glider", 7);
        passTo(t0 + 14.875);
        EXPECT_STREQ(r.clip(), "Take 001");
        passTo(t0 + 15.0);
        EXPECT_STREQ(r.clip(), endClip) << "the second end repeats the end steps";
        if (std::string(name) == "Glider") {
            EXPECT_TRUE(BunnyScript::onGround);
            EXPECT_EQ(Prefs::getInt("glider"), 0);
        }
        r.anim->play("Take 001");
    }
}

// The flag and the visual part ways here: a hit clears the flag, while the visual waits for the
// shield's scheduled end at 10.
TEST_F(PowerUps, AbsorbedHitDropsTheShieldButItsVisualStaysUntilItsEnd) {
    take("Magnet");
    take("Shield");
    EXPECT_TRUE(PowerUpsTrigger::magnet && PowerUpsTrigger::shield);
    r.bunny->onCollisionEnter(contactWith(pickup("Hurdle")));
    EXPECT_FALSE(gamemanager::gamefailed) << "the shield absorbs a hit with the magnet on too";
    passTo(0.125);
    EXPECT_FALSE(PowerUpsTrigger::shield);
    EXPECT_TRUE(shieldVisual->activeSelf());
    r.bunny->onCollisionEnter(contactWith(pickup("Hurdle")));
    EXPECT_TRUE(gamemanager::gamefailed) << "the next hurdle kills although the visual still shows";
    passTo(10.0);
    EXPECT_FALSE(shieldVisual->activeSelf());
}

// The doubler from its pickup at 0: steady until 9, inverted every 0.25 s, off for good at 10.
TEST_F(PowerUps, DoublerBlinksFourTimesInItsLastSecond) {
    // The row's script shows one of its two children at a time: Normal while coinDoubler is false,
    // Doubled while it is true.
    Object& row = world().createObject("CarrotRow");
    Object& normal = world().createObject("Normal", &row);
    Object& doubled = world().createObject("Doubled", &row);
    row.addComponent<game::powerUpsScript>();
    frameOnly();
    ASSERT_EQ(now(), 0.0);
    take("Coin2X");
    EXPECT_EQ(bonusSounds(), 1);
    // Before 9 the flag is on and from 10 it is off. Between them the quarter-second index
    // decides: 9.375 gives 0.375 / 0.25 = 1, odd, so on; 9.5 gives 2, even, so off.
    auto expected = [](double t) {
        if (t < 9.0 || t >= 10.0) return t < 9.0;
        return static_cast<int>((t - 9.0) / 0.25) % 2 == 1;  // off at 9, on at 9.25, off at 9.5, on at 9.75
    };
    int changes = 0;
    // Starts as true because the pickup has just switched the doubler on, so that switch is not
    // counted.
    bool last = true;
    while (now() < 12.0) {
        app.frames(1, 0.125f);
        double t = now();
        SCOPED_TRACE(t);
        ASSERT_EQ(PowerUpsTrigger::coinDoubler, expected(t));
        changes += PowerUpsTrigger::coinDoubler != last;
        last = PowerUpsTrigger::coinDoubler;
        frameOnly();  // the display follows in the next frame's per-frame calls
        EXPECT_EQ(doubled.activeSelf(), PowerUpsTrigger::coinDoubler);
        EXPECT_EQ(normal.activeSelf(), !PowerUpsTrigger::coinDoubler);
    }
    // Four inversions at 9, 9.25, 9.5 and 9.75, then the final switch-off at 10.
    EXPECT_EQ(changes, 5);
    EXPECT_FALSE(pending("BlinkCoin")) << "the blinking is cancelled at the end";
    EXPECT_FALSE(pending("offCoin2X"));
}

TEST_F(PowerUps, DoublerTimelineRunsWhilePaused) {
    take("Coin2X");
    gamemanager::gamepaused = true;
    passTo(9.25);
    EXPECT_TRUE(PowerUpsTrigger::coinDoubler);
    passTo(9.5);
    EXPECT_FALSE(PowerUpsTrigger::coinDoubler);
    passTo(11.0);
    EXPECT_FALSE(PowerUpsTrigger::coinDoubler);
}

TEST_F(PowerUps, DoublerDisplayHoldsWhilePausedOrFailed) {
    Object& row = world().createObject("CarrotRow");
    Object& normal = world().createObject("Normal", &row);
    Object& doubled = world().createObject("Doubled", &row);
    Object& lone = world().createObject("Lone");
    Object& only = world().createObject("OnlyChild", &lone);
    row.addComponent<game::powerUpsScript>();
    lone.addComponent<game::powerUpsScript>();  // too few children: left alone
    frameOnly();
    EXPECT_TRUE(normal.activeSelf());
    EXPECT_FALSE(doubled.activeSelf());
    for (bool paused : {true, false}) {
        SCOPED_TRACE(paused ? "paused" : "failed");
        gamemanager::gamepaused = paused;
        gamemanager::gamefailed = !paused;
        // Set directly rather than by a pickup, so no end is scheduled. The flag is up, yet the
        // row keeps its last display until play goes on.
        PowerUpsTrigger::coinDoubler = true;
        frameOnly();
        EXPECT_TRUE(normal.activeSelf());
        EXPECT_FALSE(doubled.activeSelf());
    }
    goLive();
    frameOnly();
    EXPECT_FALSE(normal.activeSelf());
    EXPECT_TRUE(doubled.activeSelf());
    EXPECT_TRUE(only.activeSelf());
}

TEST_F(PowerUps, ASceneReloadDropsTheEndsButTheGliderKeyStays) {
    take("Glider");
    take("Magnet");
    // Replacing the scene drops the component with its scheduled ends, so passing 10 changes
    // neither the flags nor the key.
    app.loadSceneJson(R"({"objects": []})");
    passTo(11.0);
    EXPECT_EQ(Prefs::getInt("glider"), 1) << "nothing resets it but a later glider's end";
    EXPECT_TRUE(PowerUpsTrigger::glider) << "flags are process-wide until the next pickup component starts";
    EXPECT_TRUE(PowerUpsTrigger::magnet);
    world().unloadScene();
    // The new component's start lowers the flags but leaves the saved key alone, so the key can
    // say 1 while no glider is running.
    build({});
    EXPECT_FALSE(PowerUpsTrigger::glider);
    EXPECT_FALSE(PowerUpsTrigger::magnet);
    EXPECT_EQ(Prefs::getInt("glider"), 1);
}

}  // namespace
