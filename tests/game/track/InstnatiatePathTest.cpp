/*
 * Checks a pool of eight track pieces that are laid one at a time when a collider named with
 * "Plane" is met. Laying a piece draws a free one whose name does not contain the token str,
 * places it relative to the marker by the marker's kind, sets isUsed and may change the token.
 * That token carries state from one draw to the next, so the tests steer the draw by seeding the
 * generator, by leaving a single piece free, or by setting the token to a word that no piece name
 * holds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "game/track/InstnatiatePath.h"
#include "game/track/MoveFloorScript.h"
#include "game/track/TrackFixture.h"

namespace {

using game::InstnatiatePath;
using game::MoveFloorScript;
using tracktest::has;

// Turn pieces carry their direction word at index 5.
const char* const kStraight = "Road_Straight";
const char* const kLeft = "Road_Left";
const char* const kRight = "Road_Right";
const char* const kBoth = "Road_Both";

carrot::Prefab piece(const char* name) {
    // The component is part of the template because at() follows the result of getComponent
    // without a check, so every pool piece needs one.
    return tracktest::templ(name, 0.0f, carrot::Json::array({{{"type", "MoveFloorScript"}}}));
}

class Chain : public tracktest::TrackFixture {
protected:
    InstnatiatePath& path(std::vector<carrot::Prefab> tracks) {
        carrot::Object& o = world().createObject("Path");
        auto& p = o.addComponent<InstnatiatePath>();
        // The templates must be set before the frame below, since the pool is built from them
        // during it.
        p.tracks = std::move(tracks);
        frameOnly();
        return p;
    }
    InstnatiatePath& standard() { return path({piece(kStraight), piece(kLeft), piece(kRight), piece(kBoth)}); }

    static MoveFloorScript& at(InstnatiatePath& p, int i) {
        return *p.instantiatedTracks[i]->getComponent<MoveFloorScript>();
    }
    carrot::Object& marker(const std::string& name, float yaw, glm::vec3 pos = glm::vec3(3.0f, 2.5f, 40.0f)) {
        carrot::Object& m = world().createObject(name);
        m.transform().setPosition(pos);
        m.transform().setRotation(carrot::Transform::fromEuler(glm::vec3(0.0f, yaw, 0.0f)));
        return m;
    }
    // Lays one piece after the marker; returns the index of the piece that became used, or -1.
    static int extend(InstnatiatePath& p, carrot::Object& m) {
        // The piece drawn is found by comparing flags: it is the one that was free before the call
        // and is used after it. If no flag changed, nothing was laid.
        std::vector<bool> before;
        for (int i = 0; i < 8; ++i) before.push_back(at(p, i).isUsed);
        p.extend(m);
        for (int i = 0; i < 8; ++i)
            if (!before[i] && at(p, i).isUsed) return i;
        return -1;
    }
    // With a single candidate the random draw has one possible outcome, as long as the token does
    // not occur in that piece's name.
    static void onlyFree(InstnatiatePath& p, int which) {
        for (int i = 0; i < 8; ++i) at(p, i).isUsed = i != which;
    }
};

TEST_F(Chain, PoolOfEightFromTheFirstFourTemplates) {
    InstnatiatePath& p = path({piece(kStraight), piece(kLeft), piece(kRight), piece(kBoth), piece("Road_Extra"),
                               piece("Road_More")});
    ASSERT_EQ(p.instantiatedTracks.size(), 8u);
    // Each of the first four templates is copied twice in order, so pool index i comes from
    // template i / 2; index 5, for example, is the second right turn. The other tests rely on
    // these indices.
    const char* want[] = {kStraight, kStraight, kLeft, kLeft, kRight, kRight, kBoth, kBoth};
    for (int i = 0; i < 8; ++i) {
        carrot::Object& o = *p.instantiatedTracks[i];
        EXPECT_EQ(o.name, std::string(want[i]) + " (Clone)");
        EXPECT_EQ(o.transform().position(), glm::vec3(0.0f));
        EXPECT_EQ(o.transform().rotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        EXPECT_FALSE(at(p, i).isUsed);
    }
    EXPECT_EQ(liveNamed("Road_Extra (Clone)") + liveNamed("Road_More (Clone)"), 0);
    // The token starts out as the four letters "Righ", which already bars right turns from the
    // very first draw.
    EXPECT_EQ(p.str, "Righ");
}

TEST_F(Chain, MarkerKinds) {
    using M = InstnatiatePath::Marker;
    // The order of the tests matters when a name holds several words: left wins over right, and
    // both win over junction. "Righ" is enough for a right marker, and the match is
    // case-sensitive, so "Planeleft" is plain.
    const std::pair<const char*, M> cases[] = {
        {"Plane", M::Plain},           {"PlaneLeft", M::Left},       {"Plane_Right", M::Right},
        {"PlaneBoth", M::Junction},    {"PlaneBothLeft", M::Left},   {"PlaneRighBoth", M::Right},
        {"PlaneLeftRight", M::Left},   {"Planeleft", M::Plain},
    };
    for (auto& [name, kind] : cases) EXPECT_EQ(InstnatiatePath::markerKind(name), kind) << name;
    EXPECT_FALSE(InstnatiatePath::isTurn("Road_Straight (Clone)"));
    // "Xx_Righ" has its word at index 3 and lacks the last letter, and still counts as a turn.
    for (const char* n : {"Road_Left", "Road_Right", "Road_Both", "Xx_Righ"}) EXPECT_TRUE(InstnatiatePath::isTurn(n));
}

TEST_F(Chain, AColliderWithoutPlaneChangesNothing) {
    InstnatiatePath& p = standard();
    // The name contains "Left" but not "Plane", so the marker must be turned down before its kind
    // plays a part.
    carrot::Object& m = marker("Marker_Left", 0.0f);
    carrot::Random::seed(3);
    EXPECT_EQ(extend(p, m), -1);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(p.instantiatedTracks[i]->transform().position(), glm::vec3(0.0f));
    EXPECT_EQ(p.str, "Righ");
    // No draw was made either.
    int next = carrot::Random::range(0, 8);
    carrot::Random::seed(3);
    EXPECT_EQ(next, carrot::Random::range(0, 8));
}

TEST_F(Chain, TheFirstPieceIsNeverARightTurn) {
    for (uint64_t seed = 1; seed <= 60; ++seed) {
        carrot::Random::seed(seed);
        // A new pool is made for each seed, because a single draw can replace the starting token
        // that this test is about.
        InstnatiatePath& p = standard();
        int i = extend(p, marker("Plane", 0.0f));
        ASSERT_GE(i, 0);
        EXPECT_FALSE(has(p.instantiatedTracks[i]->name, "Righ"));
        world().destroy(p.object());
        frameOnly();
    }
}

// Over a long chain on plain markers, with every piece freed again at once: the token bars a repeat.
TEST_F(Chain, TokenBarsTheSameDirectionNext) {
    InstnatiatePath& p = standard();
    carrot::Object& m = marker("Plane", 0.0f);
    std::string previous;
    float previousYaw = -1.0f;
    std::map<std::string, int> drawn;
    carrot::Random::seed(11);
    for (int n = 0; n < 400; ++n) {
        float yawBefore[8];
        // Yaws are saved before the call because the token rule for pieces that are neither left
        // nor right looks at the yaw a piece had before it was placed.
        for (int i = 0; i < 8; ++i) yawBefore[i] = p.instantiatedTracks[i]->transform().eulerAngles().y;
        int i = extend(p, m);
        ASSERT_GE(i, 0);
        const std::string name = p.instantiatedTracks[i]->name;
        if (has(previous, "Left")) {
            EXPECT_FALSE(has(name, "Left")) << previous << " then " << name;
        }
        if (has(previous, "Righ")) {
            EXPECT_FALSE(has(name, "Righ")) << previous << " then " << name;
        }
        // A straight piece that had yaw 0 sets the token to "Right", so a right turn cannot follow
        // it. Junction pieces count as turns and are left out of this check.
        if (!previous.empty() && !InstnatiatePath::isTurn(previous) && previousYaw == 0.0f) {
            EXPECT_FALSE(has(name, "Right")) << previous << " then " << name;
        }
        if (has(name, "Left")) {
            EXPECT_EQ(p.str, "Left");
        }
        if (has(name, "Righ")) {
            EXPECT_EQ(p.str, "Righ");
        }
        if (!has(name, "Left") && !has(name, "Righ") && yawBefore[i] == 0.0f) {
            EXPECT_EQ(p.str, "Right");
        }
        previous = name;
        previousYaw = yawBefore[i];
        // The name is cut at the first space, so "Road_Left (Clone)" is counted as "Road_Left" and
        // matches the template names below.
        ++drawn[name.substr(0, name.find(' '))];
        // Freed at once, so all eight pieces are candidates again and only the token limits the
        // next draw.
        at(p, i).isUsed = false;
    }
    for (const char* n : {kStraight, kLeft, kRight, kBoth}) EXPECT_GT(drawn[n], 0) << n;
}

TEST_F(Chain, TheNewTokenIsLogged) {
    InstnatiatePath& p = standard();
    onlyFree(p, 2);
    // No piece name contains "none", so the token bars nothing and the change to "Left" must come
    // from this draw.
    p.str = "none";
    carrot::Log::clear();
    extend(p, marker("Plane", 0.0f));
    EXPECT_EQ(p.str, "Left");
    ASSERT_EQ(carrot::Log::lines().size(), 1u);
    EXPECT_EQ(carrot::Log::lines()[0], "Left");
}

TEST_F(Chain, AStraightPieceKeepsTheTokenWhenItsYawIsNotZero) {
    InstnatiatePath& p = standard();
    // The piece holds yaw 90 before it is laid, so the token stays "Left" even though the marker
    // has yaw 0. Piece 1 still has its first yaw of 0 and does set "Right".
    at(p, 0).transform().setRotation(carrot::Transform::fromEuler(glm::vec3(0.0f, 90.0f, 0.0f)));
    onlyFree(p, 0);
    p.str = "Left";
    extend(p, marker("Plane", 0.0f));
    EXPECT_EQ(p.str, "Left");
    onlyFree(p, 1);  // never placed: yaw 0
    extend(p, marker("Plane", 0.0f));
    EXPECT_EQ(p.str, "Right");
}

TEST_F(Chain, APieceInUseIsNeverDrawn) {
    InstnatiatePath& p = standard();
    carrot::Object& m = marker("Plane", 0.0f);
    for (int i = 0; i < 6; ++i) at(p, i).isUsed = true;  // only the junction pieces stay free
    for (int n = 0; n < 50; ++n) {
        // Reset on each round, so that only the isUsed flags narrow the draw to indices 6 and 7.
        p.str = "none";
        int i = extend(p, m);
        EXPECT_TRUE(i == 6 || i == 7) << i;
        if (i >= 0) at(p, i).isUsed = false;
    }
}

struct PlaceCase {
    const char* marker;
    float markerYaw;
    int piece;        // pool index: 0 straight, 2 left, 4 right, 6 junction
    float yaw;        // expected yaw afterwards
    // Signed: a negative value puts the piece behind the marker.
    float ahead;      // distance along the marker's facing; NAN: the piece stays where it was
};

TEST_F(Chain, PlacementTable) {
    const float kStay = NAN;
    // Straight pieces lie 100 from the marker and turns 51.25. A turn takes the marker's yaw less
    // 90 on a plain or left marker and plus 90 on a right one. Straight pieces are turned by 180
    // only near certain yaws, within 2 degrees inclusive on left and right markers: 178 becomes
    // 358 and 182 becomes 2, while 177.5 is kept.
    const PlaceCase cases[] = {
        // Plain marker.
        {"Plane", 0.0f, 0, 0.0f, 100.0f},
        {"Plane", 180.0f, 0, 0.0f, 100.0f},  // exactly 180: turned round
        {"Plane", 179.0f, 0, 179.0f, 100.0f},
        {"Plane", 90.0f, 2, 0.0f, 51.25f},
        {"Plane", 90.0f, 4, 0.0f, 51.25f},
        {"Plane", 90.0f, 6, 90.0f, kStay},
        // Left marker.
        {"PlaneLeft", 0.0f, 2, 270.0f, 51.25f},
        {"PlaneLeft", 0.0f, 4, 270.0f, 51.25f},
        {"PlaneLeft", 0.0f, 6, 270.0f, 51.25f},
        {"PlaneLeft", 0.0f, 0, 0.0f, 100.0f},
        {"PlaneLeft", 178.0f, 0, 358.0f, 100.0f},
        {"PlaneLeft", 182.0f, 0, 2.0f, 100.0f},
        {"PlaneLeft", 177.5f, 0, 177.5f, 100.0f},
        {"PlaneLeft", 182.5f, 0, 182.5f, 100.0f},
        {"PlaneLeft", 270.0f, 0, 270.0f, 100.0f},  // no second test after a left marker
        // Right marker: behind.
        {"PlaneRight", 0.0f, 2, 90.0f, -51.25f},
        {"PlaneRight", 0.0f, 4, 90.0f, -51.25f},
        {"PlaneRight", 0.0f, 6, 90.0f, -51.25f},
        {"PlaneRight", 0.0f, 0, 0.0f, -100.0f},
        {"PlaneRight", 180.0f, 0, 0.0f, -100.0f},
        {"PlaneRight", 178.0f, 0, 358.0f, -100.0f},
        {"PlaneRight", 268.0f, 0, 88.0f, -100.0f},
        {"PlaneRight", 270.0f, 0, 90.0f, -100.0f},
        {"PlaneRight", 272.0f, 0, 92.0f, -100.0f},
        {"PlaneRight", 267.5f, 0, 267.5f, -100.0f},
        {"PlaneRight", 272.5f, 0, 272.5f, -100.0f},
        // Junction marker.
        {"PlaneBoth", 0.0f, 2, 0.0f, kStay},
        {"PlaneBoth", 90.0f, 4, 90.0f, kStay},
        {"PlaneBoth", 90.0f, 6, 90.0f, kStay},
        {"PlaneBoth", 90.0f, 0, 90.0f, -100.0f},
        {"PlaneBoth", 180.0f, 0, 180.0f, -100.0f},
    };
    InstnatiatePath& p = standard();
    const glm::vec3 T(3.0f, 2.5f, 40.0f);
    const glm::vec3 old(-7.0f, 1.0f, -300.0f);
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.marker << " yaw " << c.markerYaw << " piece " << c.piece);
        carrot::Transform& t = p.instantiatedTracks[c.piece]->transform();
        // Each case starts from a known place and yaw 0, so a result left by an earlier case
        // cannot pass for a new one, and a piece that should stay can be checked against this
        // spot.
        t.setPosition(old);
        t.setRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        onlyFree(p, c.piece);
        p.str = "none";
        carrot::Object& m = marker(c.marker, c.markerYaw, T);
        ASSERT_EQ(extend(p, m), c.piece);
        EXPECT_NEAR(tracktest::yawOf(t), c.yaw, 1e-3f);
        EXPECT_NEAR(t.eulerAngles().x, 0.0f, 1e-3f);
        glm::vec3 want = old;
        // NAN is unequal even to itself, so it has to be detected with isnan and not by comparing
        // with kStay.
        if (!std::isnan(c.ahead)) {
            const float r = m.transform().eulerAngles().y * 3.1415927f / 180.0f;
            // Yaw 0 faces +z, hence sine for x and cosine for z. With the marker at (3, 2.5, 40),
            // yaw 90 and 51.25 ahead, the piece lands at (54.25, 0, 40). The marker's height is
            // not taken over.
            want = glm::vec3(T.x + c.ahead * std::sin(r), 0.0f, T.z + c.ahead * std::cos(r));
        }
        EXPECT_NEAR(glm::distance(t.position(), want), 0.0f, 1e-3f) << t.position().x << " " << t.position().z;
        EXPECT_TRUE(at(p, c.piece).isUsed);
        world().destroy(m);
    }
}

TEST_F(Chain, NothingFreeLogsAndLaysNothing) {
    InstnatiatePath& p = standard();
    for (int i = 0; i < 8; ++i) at(p, i).isUsed = true;
    carrot::Log::clear();
    EXPECT_EQ(extend(p, marker("Plane", 0.0f)), -1);
    // A failed draw leaves the token alone, so the next successful one still obeys the last piece
    // laid.
    EXPECT_EQ(p.str, "Righ");
    EXPECT_EQ(tracktest::logLinesWith("no free track piece"), 1);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(p.instantiatedTracks[i]->transform().position(), glm::vec3(0.0f));
}

// When every free piece holds the token, the one freed last is laid, with one log line.
TEST_F(Chain, EveryFreePieceHoldingTheTokenLaysTheOneFreedLast) {
    for (bool secondLast : {true, false}) {
        SCOPED_TRACE(secondLast ? "piece 3 freed last" : "piece 2 freed last");
        InstnatiatePath& p = standard();
        carrot::Object& runner = player(500.0f);
        for (int i = 0; i < 8; ++i) at(p, i).isUsed = true;
        // Both orders are tried, because with only one of them a rule that picks the lowest or
        // highest index would pass too.
        int first = secondLast ? 2 : 3, last = secondLast ? 3 : 2;
        // Only these two see the runner (the pool started before there was one).
        at(p, first).player = runner.ref();
        at(p, last).player = runner.ref();
        // The runner is at 500, so this piece is only 50 passed and stays in use, while the other,
        // at z 0, is freed. Moving it back to 0 frees it one frame later, which fixes the order.
        p.instantiatedTracks[last]->transform().setPosition(glm::vec3(0.0f, 0.0f, 450.0f));  // not passed yet
        frameOnly();  // frees `first`
        p.instantiatedTracks[last]->transform().setPosition(glm::vec3(0.0f));
        frameOnly();  // frees `last`
        ASSERT_FALSE(at(p, first).isUsed);
        ASSERT_FALSE(at(p, last).isUsed);
        for (int i = 0; i < 8; ++i)
            if (i != first && i != last) {
                ASSERT_TRUE(at(p, i).isUsed);
            }
        // Pieces 2 and 3 are both left turns, so this token bars every free candidate and forces
        // the fallback.
        p.str = "Left";
        carrot::Log::clear();
        EXPECT_EQ(extend(p, marker("Plane", 0.0f)), last);
        EXPECT_EQ(tracktest::logLinesWith("every free piece holds \"Left\""), 1);
        world().destroy(p.object());
        world().destroy(runner);
        // The pool pieces are destroyed one by one besides the path object. The list belongs to
        // that object, so it must be read before the next frame.
        for (auto& o : p.instantiatedTracks) world().destroy(*o);
        frameOnly();
    }
}

// Through the physics engine: a trigger riding on a kinematic body meets a "Plane" collider once.
TEST_F(Chain, TheTriggerLaysOnePiecePerMarker) {
    InstnatiatePath& p = standard();
    carrot::Object& o = p.object();
    world().beginBuild();
    auto& body = o.addComponent<carrot::RigidBody>();
    body.isKinematic = true;
    auto& trigger = o.addComponent<carrot::BoxCollider>();
    trigger.isTrigger = true;
    trigger.size = glm::vec3(0.5f);
    world().endBuild();
    box("Plane_marker", glm::vec3(0.0f, 0.0f, 10.0f), glm::vec3(2.0f, 0.1f, 2.0f), false);
    box("Wall", glm::vec3(0.0f, 0.0f, 20.0f), glm::vec3(2.0f, 2.0f, 2.0f), false);
    // The trigger moves from z 0 to 29.8 in steps of 0.2, less than its own size of 0.5, so it
    // cannot skip over a box. It overlaps the marker for many steps but lays one piece, and the
    // wall, whose name lacks "Plane", adds none.
    for (int n = 0; n < 150; ++n) {
        o.transform().setPosition(glm::vec3(0.0f, 0.0f, 0.2f * static_cast<float>(n)));
        step();
    }
    int used = 0;
    for (int i = 0; i < 8; ++i) used += at(p, i).isUsed;
    EXPECT_EQ(used, 1);
}

}  // namespace
