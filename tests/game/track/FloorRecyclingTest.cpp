/*
 * Checks how a floor piece is freed behind the runner and how the floor manager then brings a free
 * piece forward. A used piece clears its own flag once the runner is 100 or more past its z, and a
 * manager found by name picks a free listed piece and sets it 400 beyond the freed one. The tests
 * build a scene, run frames and read back flags, positions and row contents. manager() has to be
 * called before piece(), because a piece is listed only when fm is already set.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "game/pickups/InstantiatePowerUps.h"
#include "game/track/FloorManager.h"
#include "game/track/MoveFloorScript.h"
#include "game/track/TrackFixture.h"

namespace {

using game::FloorManager;
using game::MoveFloorScript;
using tracktest::templ;

class Floors : public tracktest::TrackFixture {
protected:
    // With named false the object is called "Floors", so a lookup by name misses it, yet fm is
    // still set and piece() still lists into it.
    carrot::Object& manager(bool named = true) {
        carrot::Object& o = world().createObject(named ? "FloorManager" : "Floors");
        fm = &o.addComponent<FloorManager>();
        return o;
    }
    // A floor piece at (x, y, z) with one row and a power-up point 50 into it.
    MoveFloorScript& piece(glm::vec3 at, bool used, bool listed = true) {
        carrot::Object& o = world().createObject("Plane_floor");
        o.transform().setPosition(at);
        carrot::Object& point = world().createObject("PowerUpsPoint", &o);
        point.transform().setLocalPosition(glm::vec3(0.0f, 0.0f, 50.0f));
        // The row is a child of the piece, so its items travel with it: a piece at z 400 has its
        // row at 430 and its power-up point at 450.
        game::HurdleGenerator& r = row(0.0f, {templ("Hurdle1_cone")}, {templ("CoinLine")}, &o);
        r.transform().setLocalPosition(glm::vec3(0.0f, 0.0f, 30.0f));
        auto& m = o.addComponent<MoveFloorScript>();
        m.isUsed = used;
        m.hurdlePlacer = {carrot::Ref<game::HurdleGenerator>(&r)};
        m.PowerUpsPoint = point.ref();
        m.powerScript = carrot::Ref<game::InstantiatePowerUps>(powerUps);
        if (fm && listed) fm->trackObj.push_back(carrot::Ref<MoveFloorScript>(&m));
        return m;
    }
    static float z(const MoveFloorScript& m) { return m.transform().position().z; }

    void SetUp() override {
        carrot::Object& o = world().createObject("PowerUps");
        powerUps = &o.addComponent<game::InstantiatePowerUps>();
    }

    FloorManager* fm = nullptr;
    game::InstantiatePowerUps* powerUps = nullptr;
};

TEST_F(Floors, FreedAtExactlyOneHundredAndOnce) {
    struct Case {
        float runnerZ;
        bool freed;
    };
    // The piece stands at z 0, so 100 is the inclusive edge. The runner at -150 is farther away
    // than 100 but on the near side, which shows that the difference is signed.
    const Case cases[] = {{99.9f, false}, {100.0f, true}, {180.0f, true}, {-150.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "runner at " << c.runnerZ);
        carrot::Object& runner = player(c.runnerZ);
        MoveFloorScript& m = piece(glm::vec3(0.0f), true);
        frameOnly();
        EXPECT_EQ(m.isUsed, !c.freed);
        EXPECT_EQ(z(m), 0.0f);  // no manager: only the flag changes
        // Read after the first frame, so a second freeing during the next three frames, with the
        // runner still past, would change it.
        uint64_t order = m.freedOrder();
        app.frames(3);
        EXPECT_EQ(m.freedOrder(), order);  // never freed a second time
        world().destroy(m.object());
        world().destroy(runner);
        frameOnly();
    }
}

// The freed piece is itself the one candidate, so its flag is cleared and set again within one
// frame. It lands at 0 + 400, with x and y kept.
TEST_F(Floors, TheOnlyFreePieceMovesFourHundredBeyondItsOwnPlace) {
    manager();
    player(100.0f);
    MoveFloorScript& m = piece(glm::vec3(1.5f, -0.25f, 0.0f), true);
    frameOnly();
    EXPECT_TRUE(m.isUsed);
    EXPECT_EQ(m.transform().position(), glm::vec3(1.5f, -0.25f, 400.0f));
    app.frames(3);
    EXPECT_EQ(z(m), 400.0f);  // the runner is far from it now
}

TEST_F(Floors, AFreePieceJumpsToTheFreedPiecesPlace) {
    manager();
    carrot::Object& runner = player(0.0f);
    MoveFloorScript& passed = piece(glm::vec3(0.0f, 0.0f, 200.0f), true);
    MoveFloorScript& spare = piece(glm::vec3(3.0f, 0.5f, -900.0f), false);
    MoveFloorScript& ahead = piece(glm::vec3(0.0f, 0.0f, 5000.0f), true);
    // This frame runs with the runner at 0, before any piece is passed. At 300 the runner is
    // exactly 100 past the piece at 200.
    frameOnly();
    runner.transform().setPosition(glm::vec3(0.0f, 0.0f, 300.0f));
    // Either free piece may be drawn; over seeds both are, and the moved one always lands at 600.
    std::set<MoveFloorScript*> drawn;
    // Each round moves one of the two pieces, so both places and flags are put back before the
    // next draw.
    for (uint64_t seed = 1; seed <= 40 && drawn.size() < 2; ++seed) {
        carrot::Random::seed(seed);
        passed.transform().setPosition(glm::vec3(0.0f, 0.0f, 200.0f));
        spare.transform().setPosition(glm::vec3(3.0f, 0.5f, -900.0f));
        passed.isUsed = true;
        spare.isUsed = false;
        frameOnly();
        MoveFloorScript* moved = passed.isUsed ? &passed : &spare;
        EXPECT_FALSE((passed.isUsed ? spare : passed).isUsed);
        EXPECT_EQ(z(*moved), 600.0f);
        if (moved == &spare) {
            // Only z comes from the freed piece; the spare keeps its own x and y.
            EXPECT_EQ(spare.transform().position(), glm::vec3(3.0f, 0.5f, 600.0f));
        }
        drawn.insert(moved);
    }
    EXPECT_EQ(drawn.size(), 2u);
    EXPECT_TRUE(ahead.isUsed);
    EXPECT_EQ(z(ahead), 5000.0f);
}

TEST_F(Floors, AFreePieceNeverCallsTheManager) {
    manager();
    player(1000.0f);
    // The runner is 1000 past, but the flag is false from the start, so there is nothing to free
    // and no move is asked for.
    MoveFloorScript& freeOne = piece(glm::vec3(0.0f), false);
    MoveFloorScript& spare = piece(glm::vec3(0.0f, 0.0f, -50.0f), false);
    app.frames(5);
    EXPECT_EQ(z(freeOne), 0.0f);
    EXPECT_EQ(z(spare), -50.0f);
    EXPECT_FALSE(freeOne.isUsed || spare.isUsed);
}

TEST_F(Floors, AMovedPieceGetsFreshRowsAndAPowerUpOffer) {
    manager();
    powerUps->magnet = templ("Magnet");
    carrot::Object& runner = player(0.0f);
    MoveFloorScript& m = piece(glm::vec3(0.0f), true);
    game::HurdleGenerator& r = *m.hurdlePlacer[0].get();
    frameOnly();  // the row lays out; the placer starts with running time 0
    std::vector<carrot::Ref<carrot::Object>> before;
    for (int b = 1; b <= 3; ++b)
        for (carrot::Object* o : held(r, b)) before.push_back(o->ref());
    ASSERT_EQ(before.size(), 3u);
    game::BunnyScript::deltaTime = 5.0f;
    goLive();
    runner.transform().setPosition(glm::vec3(0.0f, 0.0f, 100.0f));
    frameOnly();
    EXPECT_EQ(z(m), 400.0f);
    // A Ref turns false once its object is gone, so this shows that the old row items were removed
    // and not carried along.
    for (auto& o : before) EXPECT_FALSE(o);
    int items = 0;
    for (int b = 1; b <= 3; ++b) {
        items += static_cast<int>(held(r, b).size());
        for (carrot::Object* o : held(r, b)) EXPECT_NEAR(o->transform().position().z, 430.0f, 1e-3f);
    }
    EXPECT_EQ(items, 3);
    carrot::Object* magnet = world().find("Magnet (Clone)");
    ASSERT_NE(magnet, nullptr);
    EXPECT_EQ(magnet->transform().position().z, 450.0f);
}

TEST_F(Floors, NoListedFreePieceLogsAndMovesNothing) {
    manager();
    player(100.0f);
    // Being freed does not make this piece a candidate: it is missing from trackObj, and the one
    // listed piece is in use.
    MoveFloorScript& unlisted = piece(glm::vec3(0.0f), true, false);
    MoveFloorScript& busy = piece(glm::vec3(0.0f, 0.0f, 100.0f), true);
    frameOnly();
    EXPECT_FALSE(unlisted.isUsed);
    EXPECT_EQ(z(unlisted), 0.0f);
    EXPECT_EQ(z(busy), 100.0f);
    EXPECT_EQ(tracktest::logLinesWith("no free floor piece"), 1);
}

TEST_F(Floors, WithoutAFloorManagerOnlyTheFlagClears) {
    manager(false);  // a manager under another name is not found
    player(100.0f);
    MoveFloorScript& m = piece(glm::vec3(0.0f), true);
    frameOnly();
    EXPECT_FALSE(m.isUsed);
    EXPECT_EQ(z(m), 0.0f);
    EXPECT_EQ(m.floorManager.get(), nullptr);
}

}  // namespace
