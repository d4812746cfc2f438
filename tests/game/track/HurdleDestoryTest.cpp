/*
 * Checks when an obstacle removes itself and which impact sound it plays. Removal compares the
 * runner's z with the obstacle's present z on a frame, and needs the runner 20 or more past it.
 * The sound depends on the character at index 6 of the object's name, on the layer of the body
 * that hits, and on the run being live. The sound tests mostly call onCollisionEnter directly with
 * a made-up contact, and the last one lets the physics engine produce it.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "game/track/HurdleDestory.h"
#include "game/track/TrackFixture.h"

namespace {

using game::HurdleDestory;

class Obstacles : public tracktest::TrackFixture {
protected:
    HurdleDestory& obstacle(const std::string& name, float z) {
        carrot::Object& o = world().createObject(name);
        o.transform().setPosition(glm::vec3(0.0f, 0.0f, z));
        return o.addComponent<HurdleDestory>();
    }
    // The box is placed well away from the obstacles at z 10, so the contacts in these tests come
    // from the direct calls alone.
    carrot::Object& hitter(int layer) {
        carrot::Object& o = box("Runner", glm::vec3(0.0f, 5.0f, -50.0f), glm::vec3(0.3f), false);
        o.layer = layer;
        return o;
    }
    static carrot::Collision hitBy(carrot::Object& o) { return contactWith(o); }
};

TEST_F(Obstacles, RemovedOnceTheRunnerIsTwentyPast) {
    struct Case {
        float runnerZ;
        bool removed;
    };
    // The obstacle is at z 10, so 30.0 gives exactly 20 and removes it, while 29.9 falls just
    // short.
    const Case cases[] = {{29.9f, false}, {30.0f, true}, {45.0f, true}, {10.0f, false}, {-20.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "runner at " << c.runnerZ);
        carrot::Object& runner = player(c.runnerZ);
        // A Ref is kept and not a plain reference, because the obstacle may no longer exist after
        // the frame.
        carrot::Ref<carrot::Object> o = obstacle("Hurdle1_cone", 10.0f).object().ref();
        frameOnly();
        EXPECT_EQ(static_cast<bool>(o), !c.removed);
        if (o) world().destroy(*o);
        world().destroy(runner);
        frameOnly();
    }
}

// An obstacle stands on its row's slot: the piece it rides on may be moved, and it is judged where it
// stands now, not where it was when last looked at.
TEST_F(Obstacles, IsJudgedWhereItStandsAfterItsPieceMoved) {
    player(25.0f);
    carrot::Object& piece = world().createObject("Floor");
    HurdleDestory& h = obstacle("Hurdle1_cone", 10.0f);
    h.transform().setParent(&piece.transform(), true);
    carrot::Ref<carrot::Object> o = h.object().ref();
    frameOnly();
    ASSERT_TRUE(o) << "15 behind";
    // The obstacle rides from z 10 to 0, so a runner that never moves goes from 15 past it to 25
    // past it.
    piece.transform().setPosition(glm::vec3(0.0f, 0.0f, -10.0f));
    frameOnly();
    EXPECT_FALSE(o) << "25 behind once its piece moved back";
}

TEST_F(Obstacles, StaysWithoutARunner) {
    carrot::Ref<carrot::Object> o = obstacle("Hurdle1_cone", -100.0f).object().ref();
    frameOnly();
    EXPECT_TRUE(o);
}

TEST_F(Obstacles, ImpactSoundByTheDigitAtIndexSix) {
    struct Case {
        const char* name;
        const char* clip;  // nullptr: nothing plays
    };
    // In "Hurdle1_cone" index 6 is the '1'. Plain "Hurdle" ends at index 5, so the name is too
    // short to have that character and must stay silent, as must '0', '5' and a letter.
    const Case cases[] = {
        {"Hurdle1_cone", "Sound/Plastic"}, {"Hurdle2_wall", "Sound/Cement"}, {"Hurdle3_bar", "Sound/Metal"},
        {"Hurdle4_bar", "Sound/Metal"},    {"Hurdle5_hay", nullptr},         {"Hurdle6_bar", "Sound/Metal"},
        {"Hurdle7_wall", "Sound/Cement"},  {"Hurdle8_Bus", "Sound/Metal"},   {"Hurdle9_bin", "Sound/Metal"},
        {"Hurdle0_box", nullptr},          {"Hurdlex_box", nullptr},         {"Hurdle", nullptr},
    };
    sfxSource();
    goLive();
    carrot::Object& runner = hitter(8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HurdleDestory& h = obstacle(c.name, 10.0f);
        frameOnly();
        // Cleared just before the hit, so the count of one covers this impact and nothing from
        // earlier cases.
        carrot::AudioLog::clear();
        h.onCollisionEnter(hitBy(runner));
        if (c.clip) {
            ASSERT_EQ(carrot::AudioLog::plays().size(), 1u);
            EXPECT_EQ(carrot::AudioLog::plays()[0].clip, c.clip);
            EXPECT_TRUE(carrot::AudioLog::plays()[0].oneShot);
        } else {
            EXPECT_TRUE(carrot::AudioLog::plays().empty());
        }
        world().destroy(h.object());
        frameOnly();
    }
}

TEST_F(Obstacles, ImpactOnlyFromLayerEightInALiveRun) {
    struct Case {
        int layer;
        bool paused, failed;
        bool plays;
    };
    const Case cases[] = {
        {8, false, false, true}, {0, false, false, false}, {9, false, false, false},
        {8, true, false, false}, {8, false, true, false},
    };
    sfxSource();
    HurdleDestory& h = obstacle("Hurdle3_bar", 10.0f);
    frameOnly();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "layer " << c.layer << " paused " << c.paused << " failed " << c.failed);
        goLive();
        // Set after goLive(), so that the flags of this case are the ones in force when the hit
        // arrives.
        game::gamemanager::gamepaused = c.paused;
        game::gamemanager::gamefailed = c.failed;
        carrot::Object& runner = hitter(c.layer);
        carrot::AudioLog::clear();
        h.onCollisionEnter(hitBy(runner));
        EXPECT_EQ(playsOf("Sound/Metal"), c.plays ? 1 : 0);
        world().destroy(runner);
        frameOnly();
    }
}

// Through the physics engine: a body on layer 8 falls onto the obstacle; the sound plays once.
TEST_F(Obstacles, ABodyFallingOntoItPlaysOnce) {
    sfxSource();
    goLive();
    carrot::Object& o = box("Hurdle2_wall", glm::vec3(0.0f, 0.0f, 10.0f), glm::vec3(1.0f, 0.5f, 0.5f), false);
    o.addComponent<HurdleDestory>();
    carrot::Object& body = box("Runner", glm::vec3(0.0f, 1.0f, 10.0f), glm::vec3(0.3f), false);
    body.layer = 8;
    body.addComponent<carrot::RigidBody>();
    app.seconds(1.5f, carrot::World::kFixedStep);
    // A count of exactly one also means that contact lasting after the landing does not sound
    // again.
    EXPECT_EQ(playsOf("Sound/Cement"), 1);
}

}  // namespace
