/*
 * Drives the power-up placer one request at a time, setting the running time by hand and reading
 * back the kind placed, the timers and the holds. A request places one pickup at most, trying
 * magnet, doubler, shield and glider in that order, and moves that kind's timer to the running
 * time plus its duration. Magnets and shields also hold each other back for ten seconds of game
 * clock, separate from the running time. The timers are static, so the fixture resets them, and a
 * first frame must start the placer before a test sets its own values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "game/RunFixture.h"
#include "game/pickups/InstantiatePowerUps.h"

namespace {

using game::InstantiatePowerUps;

class PowerUpPlacement : public gametest::RunFixture {
protected:
    PowerUpPlacement() {
        InstantiatePowerUps::resetStatics();
        carrot::Object& o = world().createObject("PowerUps");
        p = &o.addComponent<InstantiatePowerUps>();
        p->magnet = gametest::prefab("Magnet");
        p->coin2X = gametest::prefab("Coin2X");
        p->shield = gametest::prefab("Shield");
        p->glider = gametest::prefab("Glider");
        // Four different durations, so a timer advanced by the wrong kind's duration shows up in
        // the comparison.
        p->magnetDutation = 40;
        p->coin2XDutation = 50;
        p->shieldDutation = 60;
        p->gliderDutation = 70;
    }
    ~PowerUpPlacement() override { InstantiatePowerUps::resetStatics(); }

    // The kind placed by one request at running time t ("" when none), the copy left in place.
    std::string request(float t, float z = 500.0f) {
        // Set directly before the call, because the placer compares its timers with this value and
        // not with the frames that have passed.
        game::BunnyScript::deltaTime = t;
        // A placed copy is recognised by the growth of the object list and taken from its end, so
        // nothing else may create objects between the two counts.
        size_t before = world().objects().size();
        p->UpdatePowerUps(z);
        if (world().objects().size() == before) return "";
        placed = world().objects().back().get();
        std::string name = placed->name;
        return name.substr(0, name.find(" (Clone)"));
    }

    // The counts tell how many magnets and shields have been placed. Equality is exact, which
    // holds because the expected timers come from the same float sums.
    struct Timers {
        float magnet, glider, coins2X, shield;
        int magnets, shields;
        bool operator==(const Timers&) const = default;
    };
    static Timers timers() {
        return {InstantiatePowerUps::magnetTime,  InstantiatePowerUps::gliderTime,
                InstantiatePowerUps::coins2XTime, InstantiatePowerUps::shieldTime,
                InstantiatePowerUps::magnetTimeOff, InstantiatePowerUps::shieldTimeOff};
    }

    InstantiatePowerUps* p = nullptr;
    carrot::Object* placed = nullptr;
};

// The running time left over from the last run is not the new run's: the timers count from 0.
TEST_F(PowerUpPlacement, StartCountsFromTheBeginningOfTheRun) {
    game::BunnyScript::deltaTime = 3.0f;
    InstantiatePowerUps::magnetTimeOff = 4;
    InstantiatePowerUps::shieldTimeOff = 2;
    // Counts and holds are made dirty first, so the checks below cannot pass on values left by the
    // fixture's reset.
    p->stopMagnet = p->stopShield = true;
    frameOnly();
    EXPECT_EQ(timers(), (Timers{0.0f, 10.0f, 20.0f, 30.0f, 0, 0}));
    EXPECT_FALSE(p->stopMagnet);
    EXPECT_FALSE(p->stopShield);
}

// A reload after a 60 s run: the placer's timers are those of a new run whether it starts before or
// after the runner that resets the running time.
TEST_F(PowerUpPlacement, AReloadCountsFromTheNewRunWhateverTheSceneOrder) {
    const std::string placer = R"({"name": "PowerUps", "components": [{"type": "InstantiatePowerUps"}]})";
    const std::string runner = R"({"name": "Bunny", "tag": "Player", "components": [{"type": "BunnyScript"}]})";
    for (bool placerFirst : {true, false}) {
        SCOPED_TRACE(placerFirst ? "placer before the runner" : "runner before the placer");
        game::BunnyScript::deltaTime = 60.0f;
        // A left-over 61 would keep magnets away for the new run's first minute. Timers counted
        // from the old running time would read 60, 70, 80 and 90.
        InstantiatePowerUps::magnetTime = 61.0f;
        app.loadSceneJson("{\"objects\": [" + (placerFirst ? placer + ", " + runner : runner + ", " + placer) + "]}");
        frameOnly();
        EXPECT_EQ(game::BunnyScript::deltaTime, 0.0f);
        EXPECT_EQ(timers(), (Timers{0.0f, 10.0f, 20.0f, 30.0f, 0, 0}));
    }
}

// Each row: the state before one request, the running time, and the kind it places.
TEST_F(PowerUpPlacement, PriorityAndStrictComparisons) {
    struct Case {
        const char* what;
        Timers before;
        bool stopMagnet, stopShield;
        float t;
        const char* placed;
    };
    // In these rows a magnet needs its timer passed, no hold and equal counts: 2 and 2 place one,
    // while 1 and 0 or 1 and 2 do not. A shield ignores the counts. A timer equal to the running
    // time is not yet due, and a kind that is held back lets the next one through.
    const Case cases[] = {
        {"before the intro ends", {0, 10, 20, 30, 0, 0}, false, false, 0.0f, ""},
        {"first request of a run", {0, 10, 20, 30, 0, 0}, false, false, 0.02f, "Magnet"},
        {"magnet exactly due", {5, 99, 99, 99, 0, 0}, false, false, 5.0f, ""},
        {"magnet held after a shield", {0, 99, 99, 99, 0, 0}, true, false, 5.0f, ""},
        {"magnet waits for a shield", {0, 99, 99, 99, 1, 0}, false, false, 5.0f, ""},
        {"two shields in a row stop magnets", {0, 99, 99, 99, 1, 2}, false, false, 50.0f, ""},
        {"magnet before everything", {1, 1, 1, 1, 2, 2}, false, false, 5.0f, "Magnet"},
        {"doubler before the shield", {99, 99, 1, 1, 1, 0}, false, false, 5.0f, "Coin2X"},
        {"doubler exactly due", {99, 99, 5, 99, 0, 0}, false, false, 5.0f, ""},
        {"shield", {99, 99, 99, 1, 1, 0}, false, false, 5.0f, "Shield"},
        {"shield held after a magnet", {99, 99, 99, 1, 1, 0}, false, true, 5.0f, ""},
        {"shield exactly due", {99, 99, 99, 5, 1, 0}, false, false, 5.0f, ""},
        {"shields do not wait for magnets", {99, 99, 99, 1, 0, 3}, false, false, 5.0f, "Shield"},
        {"glider last", {99, 1, 99, 99, 0, 0}, false, false, 5.0f, "Glider"},
        {"glider after a held shield", {99, 1, 99, 1, 0, 0}, false, true, 5.0f, "Glider"},
        {"glider exactly due", {99, 5, 99, 99, 0, 0}, false, false, 5.0f, ""},
    };
    // The start must come before the rows, as it would overwrite the timers they set.
    frameOnly();
    goLive();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InstantiatePowerUps::magnetTime = c.before.magnet;
        InstantiatePowerUps::gliderTime = c.before.glider;
        InstantiatePowerUps::coins2XTime = c.before.coins2X;
        InstantiatePowerUps::shieldTime = c.before.shield;
        InstantiatePowerUps::magnetTimeOff = c.before.magnets;
        InstantiatePowerUps::shieldTimeOff = c.before.shields;
        p->stopMagnet = c.stopMagnet;
        p->stopShield = c.stopShield;
        EXPECT_EQ(request(c.t), c.placed);

        Timers want = c.before;
        const std::string kind = c.placed;
        // The comma keeps both changes under the if: the timer moves and the count goes up
        // together.
        if (kind == "Magnet") want.magnet = c.t + 40.0f, ++want.magnets;
        if (kind == "Coin2X") want.coins2X = c.t + 50.0f;
        if (kind == "Shield") want.shield = c.t + 60.0f, ++want.shields;
        if (kind == "Glider") want.glider = c.t + 70.0f;
        EXPECT_EQ(timers(), want);
        // A magnet holds back shields and a shield holds back magnets. A hold that was already set
        // stays set.
        EXPECT_EQ(p->stopShield, kind == "Magnet" || c.stopShield);
        EXPECT_EQ(p->stopMagnet, kind == "Shield" || c.stopMagnet);
    }
}

TEST_F(PowerUpPlacement, NothingWhilePausedOrFailed) {
    frameOnly();
    for (bool paused : {true, false}) {
        goLive();
        // One of the two flags is set in each pass. At 100 s all four starting timers have passed,
        // so the flag alone stops the placement.
        game::gamemanager::gamepaused = paused;
        game::gamemanager::gamefailed = !paused;
        Timers before = timers();
        EXPECT_EQ(request(100.0f), "");
        EXPECT_EQ(timers(), before);
        EXPECT_FALSE(p->stopShield);
    }
}

TEST_F(PowerUpPlacement, PlacedOnAnOuterLaneAtTheGivenZ) {
    frameOnly();
    goLive();
    bool left = false, right = false;
    for (int i = 0; i < 40; ++i) {
        // Each placement moves the doubler's timer to 51, so it is made due again every time. The
        // magnet comes first in the order and has to be put out of the way.
        InstantiatePowerUps::coins2XTime = 0.0f;
        InstantiatePowerUps::magnetTime = 1e9f;
        ASSERT_EQ(request(1.0f, 250.0f + i), "Coin2X");
        glm::vec3 at = placed->transform().position();
        EXPECT_TRUE(at.x == -0.75f || at.x == 0.75f) << at.x;
        left = left || at.x < 0.0f;
        right = right || at.x > 0.0f;
        EXPECT_EQ(at.y, 0.5f);
        EXPECT_EQ(at.z, 250.0f + i);
        EXPECT_NEAR(std::abs(placed->transform().rotation().w), 1.0f, 1e-6f);  // no rotation
    }
    // With forty draws, missing one lane by chance is practically impossible.
    EXPECT_TRUE(left && right);
}

TEST_F(PowerUpPlacement, MagnetLiesTurnedAboutX) {
    frameOnly();
    goLive();
    ASSERT_EQ(request(1.0f), "Magnet");
    // 270 about x: its forward points up, its up along -z.
    const carrot::Transform& t = placed->transform();
    EXPECT_NEAR(glm::distance(t.forward(), glm::vec3(0.0f, 1.0f, 0.0f)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(t.up(), glm::vec3(0.0f, 0.0f, -1.0f)), 0.0f, 1e-5f);
}

// One random draw per placed pickup, none for a request that places nothing.
TEST_F(PowerUpPlacement, DrawsOnlyWhenPlacing) {
    frameOnly();
    goLive();
    carrot::Random::seed(7);
    EXPECT_EQ(request(0.0f), "");
    // Had the refused request drawn a number, this would be the second of the sequence and differ
    // from the first one drawn after reseeding.
    int next = carrot::Random::range(0, 1000);
    carrot::Random::seed(7);
    int first = carrot::Random::range(0, 1000);
    EXPECT_EQ(next, first);
}

// The holds run on the game clock: 10 s, also while paused.
TEST_F(PowerUpPlacement, HoldsEndTenSecondsLaterEvenWhenPaused) {
    frameOnly();
    goLive();
    ASSERT_EQ(request(1.0f), "Magnet");
    EXPECT_TRUE(p->stopShield);
    // Pausing stops placements but not the hold, which is still on after 9.9 s and gone at 10.1 s.
    game::gamemanager::gamepaused = true;
    app.seconds(9.9f);
    EXPECT_TRUE(p->stopShield);
    app.seconds(0.2f);
    EXPECT_FALSE(p->stopShield);

    game::gamemanager::gamepaused = false;
    // Makes the shield due and keeps the doubler, which is tried before it, away. The magnet's
    // timer already stands at 41.
    InstantiatePowerUps::shieldTime = 0.0f;
    InstantiatePowerUps::coins2XTime = 1e9f;
    ASSERT_EQ(request(2.0f), "Shield");
    EXPECT_TRUE(p->stopMagnet);
    app.seconds(9.9f);
    EXPECT_TRUE(p->stopMagnet);
    app.seconds(0.2f);
    EXPECT_FALSE(p->stopMagnet);
}

// A run's placements, request by request: magnet, then the doubler and shield in turn, then magnets
// again only once a shield has been placed.
TEST_F(PowerUpPlacement, ARunAlternatesMagnetsAndShields) {
    // At 21 the magnet's timer has passed, but one magnet against no shield blocks it and the
    // doubler is placed. The shield at 31 evens the counts, so the magnet returns at 32. At 43 it
    // is blocked again and the shield, due after 36, takes the turn. The glider has been due since
    // 10, but each time an earlier kind takes the request.
    p->magnetDutation = 5;
    p->coin2XDutation = 100;
    p->shieldDutation = 5;
    p->gliderDutation = 100;
    frameOnly();
    goLive();
    std::vector<std::string> got;
    for (float t : {1.0f, 2.0f, 21.0f, 31.0f, 32.0f, 43.0f, 44.0f}) {
        got.push_back(request(t));
        // Without this wait the shield placed at 31 would still hold back the magnet requested at
        // 32, since setting the running time does not advance the game clock.
        app.seconds(11.0f);  // every hold runs out between requests
    }
    EXPECT_EQ(got, (std::vector<std::string>{"Magnet", "", "Coin2X", "Shield", "Magnet", "Shield", "Magnet"}));
}

}  // namespace
