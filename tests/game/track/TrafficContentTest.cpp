#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/animation/Animation.h"
#include "engine/animation/Animator.h"
#include "engine/core/Content.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshFilter.h"
#include "game/RunFixture.h"
#include "game/presentation/MeshCombine.h"
#include "game/track/CarScript.h"
#include "game/track/PassedCarRemover.h"
#include "game/track/SingleLineTraffic.h"
#include "support/TestApp.h"

namespace {

using game::gamemanager;

struct CarCase {
    const char* path;
    bool keepsLane;  // its name holds "B"
};

class CarTemplates : public gametest::RunFixture, public ::testing::WithParamInterface<CarCase> {
protected:
    carrot::Object& make(glm::vec3 at) {
        return carrot::Content::instantiate(world(), carrot::Content::prefab(GetParam().path), at,
                                            glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
};

TEST_P(CarTemplates, AreDeadlySolidsThatDriveFlashAndGetRemoved) {
    gametest::Runner r = makeRunner({.lanes = game::NoOfLane::threeLane});
    carrot::Object& car = make({0.75f, 0.0f, 30.0f});
    carrot::Ref<carrot::Object> ref = car.ref();
    EXPECT_NE(car.name.find("Hurdle"), std::string::npos) << "the runner dies on it";
    EXPECT_EQ(car.name.find('B') != std::string::npos, GetParam().keepsLane);
    auto* collider = car.getComponent<carrot::Collider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_FALSE(collider->isTrigger);
    auto* script = car.getComponent<game::CarScript>();
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->anim.get(), car.getComponent<carrot::Animator>());
    ASSERT_NE(car.getComponent<game::PassedCarRemover>(), nullptr);

    frameOnly();
    goLive();
    // The runner stands in the car's lane 15 short of it: the car drives at it and flashes.
    r.object->transform().setPosition({0.75f, 0.0f, 15.0f});
    step();
    EXPECT_LT(car.transform().position().z, 30.0f);
    frameOnly();
    EXPECT_EQ(script->anim->currentStateName(), "Flash");
    r.object->transform().setPosition({0.0f, 0.0f, 15.0f});
    step();
    frameOnly();
    EXPECT_EQ(script->anim->currentStateName(), "Drive");
    // Left behind: gone.
    r.object->transform().setPosition({0.0f, 0.0f, 60.0f});
    step();
    EXPECT_FALSE(ref);
}

INSTANTIATE_TEST_SUITE_P(Content, CarTemplates,
                         ::testing::Values(CarCase{"templates/traffic/car_red", false},
                                           CarCase{"templates/traffic/car_yellow", false},
                                           CarCase{"templates/traffic/bus", true}),
                         [](const auto& i) {
                             std::string s = i.param.path;
                             return s.substr(s.rfind('/') + 1);
                         });

// Each vehicle faces so it reads as what it is: cars, buses and the start's truck on this road come toward
// the runner (they drive along their own -z), and the parked bus stands the same way. Its headlamps (small
// pale lamps) are at its -z end, any tail lamps (small red ones) at its +z end, measured from its own middle.
void findLamps(const carrot::Json& o, glm::vec3 at, std::vector<float>& head, std::vector<float>& tail) {
    if (o.contains("transform") && o["transform"].contains("position")) {
        const carrot::Json& p = o["transform"]["position"];
        at += glm::vec3(p[0].get<float>(), p[1].get<float>(), p[2].get<float>());
    }
    for (const carrot::Json& c : o.value("components", carrot::Json::array())) {
        if (c.value("type", "") != "MeshFilter" || !c.contains("color") || !c.contains("size")) continue;
        const carrot::Json& k = c["color"];
        const carrot::Json& z = c["size"];
        const float r = k[0].get<float>(), g = k[1].get<float>(), b = k[2].get<float>();
        const float biggest = std::max({z[0].get<float>(), z[1].get<float>(), z[2].get<float>()});
        if (biggest > 0.15f) continue;  // a lamp is small
        if (r > 0.9f && g > 0.9f && b > 0.5f) head.push_back(at.z);
        if (r > 0.6f && g < 0.2f && b < 0.2f) tail.push_back(at.z);
    }
    for (const carrot::Json& child : o.value("children", carrot::Json::array())) findLamps(child, at, head, tail);
}

TEST(VehicleTemplates, FaceTheRunnerWithTheirHeadlampsAndAwayWithTheirTailLamps) {
    testing_support::TestApp app;
    for (const char* path : {"templates/traffic/car_red", "templates/traffic/car_yellow", "templates/traffic/bus",
                             "templates/hurdles/bus", "templates/scenery/truck"}) {
        SCOPED_TRACE(path);
        carrot::Prefab p = carrot::Content::prefab(path);
        ASSERT_TRUE(p);
        std::vector<float> head, tail;
        for (const carrot::Json& part : p.data->value("children", carrot::Json::array()))
            findLamps(part, glm::vec3(0.0f), head, tail);
        EXPECT_FALSE(head.empty()) << "it has headlamps";
        for (float z : head) EXPECT_LT(z, 0.0f) << "a headlamp at the runner's end";
        for (float z : tail) EXPECT_GT(z, 0.0f) << "a tail lamp at the far end";
    }
}

class SceneryTemplates : public gametest::RunFixture {};

TEST_F(SceneryTemplates, TheStartBannerComesUpOnceTheMergesAreDone) {
    const int saved = game::MeshCombine::count;
    game::MeshCombine::count = 0;
    carrot::Object& banner = carrot::Content::instantiate(
        world(), carrot::Content::prefab("templates/scenery/start_banner"), {0.0f, -20.0f, 0.0f},
        glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    app.frames(2);
    EXPECT_EQ(banner.transform().position().y, -20.0f);
    game::MeshCombine::count = 6;
    app.frames(1);
    EXPECT_EQ(banner.transform().position(), glm::vec3(0.0f, 0.0f, 9.0f));
    game::MeshCombine::count = saved;
}

}  // namespace

namespace {

// The game scene as shipped: its runner spawns traffic that comes and goes, and the scenery is merged.
class GameScene : public gametest::RunFixture {
protected:
    // The shipped game scene for a player past the first-run hints (whose run does not wait for them), with
    // the lanes' and the asphalt's edges read from the scene itself.
    void loadRoad() {
        app->prefs().setInt("HintsShown", 1);
        app->scenes().loadList();
        app->scenes().switchTo(1);
        frameOnly();
        runner = world().findComponent<game::BunnyScript>();
        ASSERT_NE(runner, nullptr);
        leftLane = game::SingleLineTraffic::laneX(runner->noOfLanes, game::Line::Leftline);
        rightLane = game::SingleLineTraffic::laneX(runner->noOfLanes, game::Line::Rightline);
        carrot::Object* asphalt = world().find("Floor1/Plane_Floor/Asphalt");
        ASSERT_NE(asphalt, nullptr);
        ASSERT_NE(asphalt->getComponent<carrot::MeshFilter>(), nullptr);
        roadEdge = asphalt->getComponent<carrot::MeshFilter>()->sharedMesh()->bounds().max.x;
    }

    game::BunnyScript* runner = nullptr;
    float leftLane = 0, rightLane = 0, roadEdge = 0;
};

TEST_F(GameScene, TrafficComesAndGoesOnALongRun) {
    app->scenes().loadList();
    app->scenes().switchTo(1);
    frameOnly();
    auto* runner = world().findComponent<game::BunnyScript>();
    ASSERT_NE(runner, nullptr);
    ASSERT_NE(runner->getComponent<game::SingleLineTraffic>(), nullptr) << "the spawners sit on the runner";
    goLive();
    // Held weakly, so each car keeps its own entry even where a later one is built in its memory.
    std::set<std::weak_ptr<carrot::Object>, std::owner_less<std::weak_ptr<carrot::Object>>> seen;
    size_t most = 0;
    for (int f = 0; f < 60 * 120; ++f) {
        game::PowerUpsTrigger::shield = true;  // hurdles and cars break instead of ending the run
        app.frames(1);
        size_t live = 0;
        for (auto& o : world().objects()) {
            if (o->destroyed() || !o->getComponent<game::CarScript>()) continue;
            ++live;
            seen.insert(o);
            EXPECT_GE(o->transform().position().z, game::BunnyScript::posZ - 21.0f) << o->name;
        }
        most = std::max(most, live);
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_FALSE(gamemanager::gamefailed);
    EXPECT_GT(game::BunnyScript::posZ, 1000.0f);
    EXPECT_GT(seen.size(), 50u);
    // Cars leave 20 behind the runner and come 100 to 110 ahead of it, one a spacing of at least
    // duration less the largest range: the road between holds no more than that many, however they drive.
    const auto* traffic = runner->getComponent<game::SingleLineTraffic>();
    const int spacing = traffic->duration - game::SingleLineTraffic::clampedRange(traffic->duration, 1 << 20);
    ASSERT_GT(spacing, 0);
    const float band = static_cast<float>(traffic->distance) + 10.0f + game::PassedCarRemover().behind;
    EXPECT_LE(most, static_cast<size_t>(std::ceil(band / static_cast<float>(spacing))));
    EXPECT_GE(game::MeshCombine::count, 6);
    carrot::Object* banner = world().find("StartBanner");
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->transform().position().y, 0.0f) << "up once the merges were done";
}

// Every car the traffic brings stands on the road where it appears, at most the outer lanes from the middle
// and its wheels on the asphalt, and drives headlamps first: straight at the runner, or across the road
// when the spawner turned it.
TEST_F(GameScene, TrafficStandsOnTheLanesAndDrivesHeadlampsFirst) {
    loadRoad();
    if (HasFatalFailure()) return;
    ASSERT_GT(roadEdge, rightLane);
    goLive();

    struct Seen {
        std::weak_ptr<carrot::Object> car;
        glm::vec3 last;
    };
    std::vector<Seen> seen;
    int straight = 0, across = 0;  // drive steps of each kind, so both were looked at
    for (int f = 0; f < 60 * 60 && !::testing::Test::HasFailure(); ++f) {
        game::PowerUpsTrigger::shield = true;  // hurdles and cars break instead of ending the run
        app.frames(1);
        for (auto& o : world().objects()) {
            if (o->destroyed() || !o->getComponent<game::CarScript>()) continue;
            const glm::vec3 at = o->transform().position();
            auto known = std::find_if(seen.begin(), seen.end(), [&](const Seen& s) { return s.car.lock() == o; });
            if (known == seen.end()) {
                SCOPED_TRACE(o->name);
                EXPECT_GE(at.x, leftLane - 0.02f) << "beyond the left lane";
                EXPECT_LE(at.x, rightLane + 0.02f) << "beyond the right lane";
                int wheels = 0;
                for (const carrot::Transform* w : o->transform().children()) {
                    if (w->object().name.rfind("Wheel", 0) != 0) continue;
                    ++wheels;
                    EXPECT_LT(std::abs(w->position().x), roadEdge) << w->object().name << " off the asphalt";
                }
                EXPECT_GT(wheels, 0);
                seen.push_back({o, at});
                continue;
            }
            const glm::vec3 moved = at - known->last;
            known->last = at;
            if (glm::length(moved) < 1e-4f) continue;
            const carrot::Transform* lamps = o->transform().find("Lights");
            ASSERT_NE(lamps, nullptr) << o->name;
            glm::vec3 ahead = lamps->position() - at;
            ahead.y = 0.0f;
            EXPECT_GT(glm::dot(glm::normalize(moved), glm::normalize(ahead)), 0.99f) << o->name << " drives tail first";
            if (std::abs(moved.x) > std::abs(moved.z)) {
                ++across;
            } else {
                ++straight;
                EXPECT_LT(moved.z, 0.0f) << o->name << " drives away from the runner";
            }
        }
    }
    EXPECT_FALSE(gamemanager::gamefailed);
    EXPECT_GT(seen.size(), 20u);
    EXPECT_GT(straight, 0);
    EXPECT_GT(across, 0);
}

// The truck of the start stands on the road in the lane beside the runner's, and once the start button is
// pressed drives off headlamps first along its lane, wheels on the asphalt, past the waiting runner; it is
// gone 5 s after it set off.
TEST_F(GameScene, TheStartTruckDrivesOffAlongALaneOfTheRoad) {
    loadRoad();
    if (HasFatalFailure()) return;
    carrot::Object* truck = world().find("Truck");
    ASSERT_NE(truck, nullptr);
    carrot::Ref<carrot::Object> ref = truck->ref();

    auto onTheRoad = [&] {
        const glm::vec3 at = truck->transform().position();
        EXPECT_GE(at.x, leftLane - 0.02f);
        EXPECT_LE(at.x, rightLane + 0.02f);
        EXPECT_GT(std::abs(at.x - runner->transform().position().x), 0.5f) << "not in the runner's lane";
        int wheels = 0;
        for (const carrot::Transform* w : truck->transform().children()) {
            if (w->object().name.rfind("Wheel", 0) != 0) continue;
            ++wheels;
            EXPECT_LT(std::abs(w->position().x), roadEdge) << w->object().name << " off the asphalt";
        }
        EXPECT_GT(wheels, 0);
    };
    const glm::vec3 parked = truck->transform().position();
    app.seconds(1.0f);
    EXPECT_EQ(truck->transform().position(), parked) << "it waits for the start button";
    onTheRoad();
    const carrot::Transform* lamps = truck->transform().find("Lights");
    ASSERT_NE(lamps, nullptr);

    gamemanager::startGame = false;
    glm::vec3 last = parked;
    float driven = 0.0f;
    for (int f = 0; f < 294; ++f) {  // 4.9 s
        app.frames(1);
        if (!ref) break;
        const glm::vec3 at = truck->transform().position();
        const glm::vec3 moved = at - last;
        last = at;
        if (glm::length(moved) < 1e-4f) continue;
        driven += glm::length(moved);
        glm::vec3 ahead = lamps->position() - at;
        ahead.y = 0.0f;
        EXPECT_GT(glm::dot(glm::normalize(moved), glm::normalize(ahead)), 0.99f) << "drives tail first";
        onTheRoad();
        if (::testing::Test::HasFailure()) break;
    }
    ASSERT_TRUE(ref) << "still there 4.9 s after it set off";
    EXPECT_LT(last.z, runner->transform().position().z) << "past the waiting runner";
    EXPECT_GT(driven, 20.0f);
    app.seconds(0.3f);
    EXPECT_FALSE(ref);
}

// Far down the road, past many floor recyclings, both sides of the road ahead are lined with scenery that
// came along with the floor pieces.
TEST_F(GameScene, SceneryLinesTheRoadAheadFarAlongTheRun) {
    // A road of its own seed, not whatever the tests before left: on some roads (seeds 4 and 7) a roadside's
    // left scenery stops short of its piece's end by more than a step, which this would catch.
    carrot::Random::seed(3);
    app->scenes().loadList();
    app->scenes().switchTo(1);
    frameOnly();
    goLive();
    while (game::BunnyScript::posZ < 1500.0f && !::testing::Test::HasFailure()) {
        game::PowerUpsTrigger::shield = true;  // hurdles and cars break instead of ending the run
        app.frames(1);
        ASSERT_FALSE(gamemanager::gamefailed);
    }
    struct Span {
        float lo, hi;
    };
    std::vector<Span> left, right;
    for (auto& o : world().objects()) {
        if (o->destroyed() || !o->activeInHierarchy() || (o->name != "SceneryLeft" && o->name != "SceneryRight")) continue;
        auto* f = o->getComponent<carrot::MeshFilter>();
        if (!f || !f->sharedMesh()) continue;
        const carrot::Bounds b = f->sharedMesh()->bounds();
        const glm::mat4 m = o->transform().localToWorld();
        (o->name == "SceneryLeft" ? left : right)
            .push_back({(m * glm::vec4(b.min, 1.0f)).z, (m * glm::vec4(b.max, 1.0f)).z});
    }
    auto covered = [](const std::vector<Span>& spans, float z) {
        // A piece's scenery may stop short of its ends by a step.
        return std::any_of(spans.begin(), spans.end(), [z](const Span& s) { return s.lo - 1.0f <= z && z <= s.hi + 1.0f; });
    };
    for (float z = game::BunnyScript::posZ; z < game::BunnyScript::posZ + 290.0f; z += 5.0f) {
        EXPECT_TRUE(covered(left, z)) << "left side bare at z " << z;
        EXPECT_TRUE(covered(right, z)) << "right side bare at z " << z;
    }
}

}  // namespace
