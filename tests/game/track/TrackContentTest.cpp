// The road's content data: obstacle templates keep the naming contract, a road of floor pieces keeps
// recycling without piling up objects, and the turning-track pieces join end to end.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "game/track/FloorManager.h"
#include "game/track/HurdleDestory.h"
#include "game/track/HurdleGenerator.h"
#include "game/track/InstnatiatePath.h"
#include "game/track/MoveFloorScript.h"
#include "game/track/TrackFixture.h"

namespace {

using tracktest::has;

class RoadContent : public tracktest::TrackFixture {};

// Every obstacle a row can place: deadly ones are named "Hurdle" with a type digit at index 6 and carry
// a solid collider on the named object; carrot items are named "Coin"; everything removes itself.
TEST_F(RoadContent, RowTemplatesKeepTheNamingContract) {
    carrot::Prefab rowT = carrot::Content::prefab("templates/road/hurdle_row");
    carrot::Object& r = carrot::Content::instantiate(world(), rowT, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    auto* h = r.getComponent<game::HurdleGenerator>();
    ASSERT_NE(h, nullptr);
    std::vector<carrot::Prefab> all = h->hurdles;
    all.insert(all.end(), h->coins.begin(), h->coins.end());
    bool big = false, plain = false;
    for (const carrot::Prefab& p : all) {
        SCOPED_TRACE(p.path);
        carrot::Object& o = carrot::Content::instantiate(world(), p, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        EXPECT_NE(o.getComponent<game::HurdleDestory>(), nullptr);
        const std::string name = p.name();
        if (has(name, "Coin")) {
            int carrots = 0;
            o.visit([&](carrot::Object& d) { carrots += has(d.name, "Carrot_for_Game"); });
            EXPECT_GT(carrots, 0);
            continue;
        }
        EXPECT_TRUE(has(name, "Hurdle"));
        ASSERT_GT(name.size(), 6u);
        EXPECT_TRUE(name[6] >= '1' && name[6] <= '9' && name[6] != '5') << "a type digit with a sound";
        auto* c = o.getComponent<carrot::Collider>();
        ASSERT_NE(c, nullptr);
        EXPECT_FALSE(c->isTrigger);
        // One lane is 0.75 wide: an obstacle never reaches into the next one.
        EXPECT_LE(c->size.x, 0.75f);
        big = big || has(name, "B");
        plain = plain || (!has(name, "B") && !has(name, "R") && !has(name, "Z"));
    }
    EXPECT_TRUE(big);
    EXPECT_TRUE(plain);
}

// Five floor pieces, four in use, and a runner stand-in moved along z: the road keeps four pieces in use
// ahead of and under it, and the number of live objects does not grow with the distance run.
TEST_F(RoadContent, FloorPiecesRecycleWithoutPilingUp) {
    carrot::Object& runner = player(2.0f);
    carrot::Object& fmObject = world().createObject("FloorManager");
    auto& fm = fmObject.addComponent<game::FloorManager>();
    carrot::Prefab floorT = carrot::Content::prefab("templates/road/floor");
    std::vector<game::MoveFloorScript*> pieces;
    for (int i = 0; i < 5; ++i) {
        carrot::Object& holder = world().createObject("Floor" + std::to_string(i + 1));
        holder.transform().setPosition(glm::vec3(0.0f, 0.0f, i < 4 ? 100.0f * i : -1000.0f));
        carrot::Object& body = carrot::Content::instantiate(world(), floorT, holder.transform().position(),
                                                            glm::quat(1.0f, 0.0f, 0.0f, 0.0f), &holder);
        world().beginBuild();
        auto& m = holder.addComponent<game::MoveFloorScript>();
        m.isUsed = i < 4;
        for (const char* row : {"Row1", "Row2"})
            m.hurdlePlacer.emplace_back(body.transform().find(row)->object().getComponent<game::HurdleGenerator>());
        m.PowerUpsPoint = body.transform().find("PowerUpsPoint")->object().ref();
        world().endBuild();
        fm.trackObj.emplace_back(&m);
        pieces.push_back(&m);
    }
    auto liveCount = [&] {
        size_t n = 0;
        for (auto& o : world().objects()) n += !o->destroyed();
        return n;
    };
    size_t atStart = 0;
    for (int frame = 0; frame < 60 * 240; ++frame) {
        runner.transform().setPosition(glm::vec3(0.0f, 0.0f, 2.0f + 0.25f * static_cast<float>(frame)));
        frameOnly();
        if (frame == 60 * 30) atStart = liveCount();
        if (frame % 120 == 0) {
            const float rz = runner.transform().position().z;
            int used = 0;
            for (auto* m : pieces) {
                if (!m->isUsed) continue;
                ++used;
                const float z = m->transform().position().z;
                EXPECT_GT(z, rz - 100.0f);
                EXPECT_LT(z, rz + 400.0f);
            }
            EXPECT_EQ(used, 4) << "at z " << rz;
        }
    }
    EXPECT_GT(runner.transform().position().z, 3000.0f);
    // Rows, carrots and obstacles of passed pieces are gone: the count stays within a couple of rows.
    EXPECT_NEAR(static_cast<double>(liveCount()), static_cast<double>(atStart), 60.0);
}

// The turning-track pieces: each one laid by the chain begins where the road before it ends, for
// straight runs and for turns either way and back.
TEST_F(RoadContent, TrackPiecesJoinEndToEnd) {
    const char* const sequences[] = {"SSS", "SLSSRS", "SRSSLS", "SLRS", "SRLS", "LS", "RS"};
    for (const char* seq : sequences) {
        SCOPED_TRACE(seq);
        carrot::Object& o = world().createObject("Path");
        auto& path = o.addComponent<game::InstnatiatePath>();
        for (const char* t : {"straight", "left", "right", "lamps"})
            path.tracks.push_back(carrot::Content::prefab(std::string("templates/track/") + t));
        frameOnly();
        ASSERT_EQ(path.instantiatedTracks.size(), 8u);
        auto script = [&](int i) -> game::MoveFloorScript& {
            return *path.instantiatedTracks[i]->getComponent<game::MoveFloorScript>();
        };

        // The road so far: a straight piece at the origin, ending at z 50, heading +z.
        carrot::Object& start = *path.instantiatedTracks[7];
        script(7).isUsed = true;
        carrot::Object* marker = &start.transform().find("Plane")->object();
        glm::vec3 end(0.0f, 0.0f, 50.0f);
        glm::vec3 heading(0.0f, 0.0f, 1.0f);
        int turns = 0;
        for (const char* k = seq; *k; ++k) {
            SCOPED_TRACE(testing::Message() << "piece " << (k - seq) << " after " << marker->name);
            // Lay exactly the piece asked for: 0 straight, 2 left, 4 right (the token is not under test).
            const int want = *k == 'S' ? (turns % 2 ? 1 : 0) : *k == 'L' ? 2 + turns % 2 : 4 + turns % 2;
            for (int i = 0; i < 8; ++i) script(i).isUsed = i != want;
            path.str = "none";
            path.extend(*marker);
            ASSERT_TRUE(script(want).isUsed);
            carrot::Object& piece = *path.instantiatedTracks[want];
            if (*k != 'S') {
                ++turns;
                glm::vec3 corner = piece.transform().position();
                EXPECT_NEAR(glm::distance(corner, end + heading * 1.25f), 0.0f, 1e-2f);
                const bool left = *k == 'L';
                glm::vec3 side = glm::normalize(glm::cross(heading, glm::vec3(0.0f, 1.0f, 0.0f)));  // -x on a +z road
                heading = left ? side : -side;
                carrot::Object& exit = piece.transform().find(left ? "PlaneLeft" : "PlaneRight")->object();
                EXPECT_NEAR(glm::distance(exit.transform().position(), corner + heading * 51.25f), 0.0f, 1e-2f);
                end = corner + heading * 101.25f;
                marker = &exit;
            } else {
                carrot::Object& floor = piece.transform().find("Plane")->object();
                glm::vec3 centre = floor.transform().position();
                EXPECT_NEAR(glm::distance(centre, end + heading * 50.0f), 0.0f, 1e-2f);
                // The stretch lies along the road, and its own marker faces onward.
                EXPECT_NEAR(glm::dot(floor.transform().forward(), heading), 1.0f, 1e-4f);
                end = centre + heading * 50.0f;
                marker = &floor;
            }
        }
        world().destroy(o);
        for (auto& t : path.instantiatedTracks) world().destroy(*t);
        frameOnly();
    }
}

// The game scene's road: it builds, its pieces are listed with the manager and four stand in use
// end to end from the start.
TEST_F(RoadContent, GameSceneRoad) {
    app->scenes().loadList();
    app->scenes().switchTo(1);
    frameOnly();
    auto* fm = world().findComponent<game::FloorManager>();
    ASSERT_NE(fm, nullptr);
    std::vector<float> used;
    for (auto& r : fm->trackObj) {
        ASSERT_TRUE(r);
        EXPECT_NE(r->powerScript.get(), nullptr);
        EXPECT_EQ(r->hurdlePlacer.size(), 2u);
        if (r->isUsed) used.push_back(r->transform().position().z);
    }
    std::sort(used.begin(), used.end());
    ASSERT_EQ(used.size(), 4u);
    for (size_t i = 1; i < used.size(); ++i) EXPECT_EQ(used[i] - used[i - 1], 100.0f);
    EXPECT_GT(fm->trackObj.size(), used.size());  // a spare piece to draw from
}

}  // namespace
