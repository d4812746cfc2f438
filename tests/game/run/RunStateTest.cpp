/*
 * Exercises the run's overall state: its reset at scene start, the score, the stored best score,
 * level completion and restart. That state lives in static members of gamemanager and in the
 * preference store, so it outlasts objects and scenes, and start code has to bring it back to
 * known values. The usual path is to build a manager, run one frame so that it starts and records
 * its starting position, move the object, and run another frame to have the score recomputed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "engine/prefs/PrefStore.h"
#include "game/RunFixture.h"

namespace {

namespace Prefs = carrot::Prefs;
using game::gamemanager;

class RunState : public gametest::RunFixture {
protected:
    // Builds a runner with only an animation and the run state. The position is set before the
    // first frame because starting records it as the origin for the distance. Automatic playback
    // is off, so a current clip can only come from an explicit play.
    gamemanager& manager(glm::vec3 at = glm::vec3(0.0f)) {
        carrot::Object& o = world().createObject("Bunny");
        o.transform().setPosition(at);
        auto& anim = o.addComponent<carrot::Animation>();
        anim.playAutomatically = false;
        carrot::AnimationClip c;
        c.name = "StartGameAnim";
        c.length = 5.0f;
        anim.clips.push_back(c);
        auto& m = o.addComponent<gamemanager>();
        // Keeps a pointer to the animation added earlier, so component addresses must stay stable
        // when more components are added to the object.
        m.anim = carrot::Ref<carrot::Animation>(&anim);
        return m;
    }
};

TEST_F(RunState, SceneStartResetsTheRunState) {
    // Each value here is the opposite of what a reset gives, so a flag that start forgets to touch
    // shows up below.
    gamemanager::gamepaused = gamemanager::gamefailed = gamemanager::runBunny = true;
    gamemanager::levelcomplete = gamemanager::gamefinished = true;
    gamemanager::startGame = false;
    gamemanager::score = 99.0f;
    Prefs::setInt("failed", 1);
    Prefs::setInt("StartGame", 1);
    Prefs::setInt("ExperirnceLevel", 7);
    Prefs::setInt("ScoreMulti", 3);
    gamemanager& m = manager(glm::vec3(1, 2, 3));
    app.frames(1);
    EXPECT_FALSE(gamemanager::gamepaused);
    EXPECT_FALSE(gamemanager::gamefailed);
    EXPECT_FALSE(gamemanager::runBunny);
    EXPECT_FALSE(gamemanager::levelcomplete);
    EXPECT_FALSE(gamemanager::gamefinished);
    EXPECT_TRUE(gamemanager::startGame);
    EXPECT_EQ(gamemanager::score, 0.0f);
    // Read from the store rather than reset, unlike the score.
    EXPECT_EQ(gamemanager::scoreMult, 3);
    EXPECT_EQ(m.experienceLevel, 7);
    EXPECT_EQ(m.startingposition, glm::vec3(1, 2, 3));
    EXPECT_EQ(Prefs::getInt("failed"), 0);
    EXPECT_EQ(Prefs::getInt("StartGame"), 0);
}

// Both components start in the same frame, in creation order. With the run state first, the
// multiplier is not stored yet when it starts, and it must still end at 2 rather than a zero that
// would wipe out the score.
TEST_F(RunState, FirstLaunchMultiplierIsTwoWhicheverStartsFirst) {
    for (bool managerFirst : {true, false}) {
        SCOPED_TRACE(managerFirst ? "run state starts first" : "first-start writer starts first");
        testing_support::TestApp fresh;  // an empty store
        auto& w = fresh.world();
        auto addWriter = [&] { w.createObject("Canvas").addComponent<gametest::FirstStartWriter>(); };
        if (!managerFirst) addWriter();
        w.createObject("Bunny").addComponent<gamemanager>();
        if (managerFirst) addWriter();
        fresh.frames(1);
        EXPECT_EQ(gamemanager::scoreMult, 2);
        EXPECT_EQ(fresh->prefs().getInt("ScoreMulti"), 2);
    }
}

// The distance is measured from the starting position and not summed along the path. From (0,0,10)
// to (3,4,10) it is 5, times 3 gives 15; the later move to z 22 gives 12 times 3, 36, whatever
// route was taken.
TEST_F(RunState, ScoreIsStraightLineDistanceTimesMultiplier) {
    Prefs::setInt("ScoreMulti", 3);
    gamemanager& m = manager(glm::vec3(0, 0, 10));
    app.frames(1);
    m.transform().setPosition(glm::vec3(3, 4, 10));  // sideways and height count too
    app.frames(1);
    EXPECT_FLOAT_EQ(m.distancedriven, 5.0f);
    EXPECT_FLOAT_EQ(gamemanager::score, 15.0f);
    // Not gated by a failure or by the runner's release.
    gamemanager::gamefailed = true;
    m.transform().setPosition(glm::vec3(0, 0, 22));
    app.frames(1);
    EXPECT_FLOAT_EQ(gamemanager::score, 36.0f);
}

TEST_F(RunState, ScoreFrozenWhilePaused) {
    gamemanager& m = manager();
    app.frames(1);
    m.transform().setPosition(glm::vec3(0, 0, 5));
    app.frames(1);
    ASSERT_FLOAT_EQ(gamemanager::score, 10.0f);
    gamemanager::gamepaused = true;
    m.transform().setPosition(glm::vec3(0, 0, 50));
    app.frames(3);
    EXPECT_FLOAT_EQ(gamemanager::score, 10.0f);
    // The score is recomputed from the position, so ground covered while paused counts at once
    // after resuming: 50 times 2 is 100.
    gamemanager::gamepaused = false;
    app.frames(1);
    EXPECT_FLOAT_EQ(gamemanager::score, 100.0f);
}

TEST_F(RunState, BestScoreStoredOnlyWhenStrictlyGreaterWithFractionDropped) {
    struct Case {
        std::optional<int32_t> stored;
        float score;
        std::optional<int32_t> after;  // nullopt: the key was never written
    };
    // The comparison uses the unrounded score and truncates only when storing, which is why 0.5
    // beats 0 yet stores 0. In the last row, floats just below 2^31 are 128 apart, so the largest
    // one is 2147483648 - 128 = 2147483520.
    const Case cases[] = {
        {12, 12.9f, 12}, {12, 12.0f, 12}, {12, 15.7f, 15}, {12, 11.5f, 12}, {12, 13.999f, 13},
        {std::nullopt, 0.0f, std::nullopt},  // equal to the unwritten 0: nothing written
        {std::nullopt, 0.5f, 0},             // beats 0 by a fraction: 0 is written
        {std::nullopt, 250.25f, 250},
        {2000000000, 3e9f, 2147483520},  // beyond the store's range: kept at the largest whole float below 2^31
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stored " << c.stored.value_or(-1) << " score " << c.score);
        testing_support::TestApp fresh;
        if (c.stored) fresh->prefs().setInt("highscore", *c.stored);
        gamemanager::score = c.score;
        gamemanager::updatescore();
        // Presence is checked apart from the value, because a stored 0 and no entry are different
        // outcomes here.
        EXPECT_EQ(fresh->prefs().has("highscore"), c.after.has_value());
        if (c.after) {
            EXPECT_EQ(fresh->prefs().getInt("highscore"), *c.after);
        }
    }
}

TEST_F(RunState, LevelCompleteRecordsTheBestAndPausesFiveSecondsLater) {
    gamemanager& m = manager();
    app.frames(1);
    Prefs::setInt("highscore", 10);
    // Set right before the call with no frame in between, since a frame would recompute the score
    // from the distance.
    gamemanager::score = 42.5f;
    m.missioncomplete();
    EXPECT_TRUE(gamemanager::levelcomplete);
    EXPECT_TRUE(gamemanager::gamefinished);
    EXPECT_EQ(Prefs::getInt("highscore"), 42);
    EXPECT_FALSE(gamemanager::gamepaused);
    // Paused for a second and resumed in between: the wait runs on the game clock, which pause does not stop.
    app.seconds(2.0f, 0.05f);
    gamemanager::gamepaused = true;
    app.seconds(1.0f, 0.05f);
    gamemanager::gamepaused = false;
    // 2.0 + 1.0 + 1.9 is 4.9 seconds, just short of five, and the next 0.2 passes it. Had the
    // paused second not counted, only 4.1 would have gone by at the end.
    app.seconds(1.9f, 0.05f);
    EXPECT_FALSE(gamemanager::gamepaused);
    app.seconds(0.2f, 0.05f);
    EXPECT_TRUE(gamemanager::gamepaused);
}

TEST_F(RunState, LevelCompleteSequenceEndsWithTheScene) {
    gamemanager& m = manager();
    app.frames(1);
    m.missioncomplete();
    // Six seconds outlast the five-second wait, so a sequence that survived its object would set
    // the pause flag.
    world().destroy(m.object());
    app.seconds(6.0f, 0.1f);
    EXPECT_FALSE(gamemanager::gamepaused);
}

TEST_F(RunState, AnimationStartPlaysTheStartClip) {
    gamemanager& m = manager();
    app.frames(1);
    m.AnimationStart();
    ASSERT_NE(m.anim->currentClip(), nullptr);
    EXPECT_EQ(m.anim->currentClip()->name, "StartGameAnim");
}

TEST_F(RunState, RestartResetsAFailedRunAndScoresFromTheNewStart) {
    gamemanager& first = manager(glm::vec3(0, 0, 0));
    app.frames(1);
    first.transform().setPosition(glm::vec3(0, 0, 30));
    app.frames(1);
    gamemanager::gamefailed = true;
    // The reference to the first manager is not used past this load. If the old origin were kept,
    // the last check would see 101 times 2 instead of 1 times 2.
    app.loadSceneJson(R"({"objects": [{"name": "Bunny", "transform": {"position": [0, 0, 100]},
                          "components": [{"type": "gamemanager"}]}]})");
    app.frames(1);
    EXPECT_FALSE(gamemanager::gamefailed);
    EXPECT_EQ(gamemanager::score, 0.0f);
    world().find("Bunny")->transform().setPosition(glm::vec3(0, 0, 101));
    app.frames(1);
    EXPECT_FLOAT_EQ(gamemanager::score, 2.0f);
}

}  // namespace
