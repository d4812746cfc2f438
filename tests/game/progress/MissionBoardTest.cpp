// Missions counted through runs as the player plays them: revives go on counting the same run, a restart
// begins a new one, progress over several runs is kept in the store, and a completed set raises the
// multiplier and the level.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/prefs/PrefStore.h"
#include "game/RunFixture.h"
#include "game/progress/MissionBoard.h"
#include "game/progress/RunTally.h"
#include "game/shared/PrefKeys.h"

namespace {

using game::MissionBoard;
using game::RunTally;

struct CountCase {
    const char* name;
    const char* mission;  // the first mission of the table, as scene data
    const char* steps;
    int progress;  // of that mission after the steps
    bool done;
};

// Two missions no step reaches keep the set from completing.
constexpr const char* kUnreached =
    R"({"stat": "Revives", "target": 1000, "text": "a"}, {"stat": "Rolls", "target": 1000, "text": "b"})";

std::string sceneWith(const std::string& missions) {
    return R"({"objects": [{"name": "Progress", "components": [{"type": "CarrotBank"},
        {"type": "MissionBoard", "missions": [)" +
           missions + "]}]}]}";
}

class Missions : public gametest::RunFixture {
protected:
    void load(const std::string& missions) {
        scene = sceneWith(missions);
        app.loadSceneJson(scene);
        frames();
    }
    void frames() { app.frames(1); }
    MissionBoard& board() { return *world().findComponent<MissionBoard>(); }
    RunTally& tally() { return RunTally::of(world()); }

    // The game scene loaded again, as the restart button does: the run's own components start afresh.
    void restart() {
        app.loadSceneJson(scene);
        game::gamemanager::resetStatics();
        game::BunnyScript::carrotCount = 0;
        frames();
    }

    void play(const std::string& steps) {
        std::istringstream in(steps);
        for (std::string s; in >> s;) {
            SCOPED_TRACE(s);
            const int n = s.size() > 1 && std::isdigit(static_cast<unsigned char>(s[1])) ? std::stoi(s.substr(1)) : 0;
            if (s == "live") goLive();
            else if (s == "die") game::gamemanager::gamefailed = true;
            else if (s == "revive") {
                tally().revived();
                game::gamemanager::gamefailed = false;  // the in-game panel shown again
            } else if (s == "pause") game::gamemanager::gamepaused = true;
            else if (s == "resume") game::gamemanager::gamepaused = false;
            else if (s == "restart") restart();
            else if (s == "magnet") tally().pickedUp(tally().magnets);
            else if (s == "shield") tally().pickedUp(tally().shields);
            else if (s == "glider") tally().pickedUp(tally().gliders);
            else if (s[0] == 'c') game::BunnyScript::carrotCount += n;
            else if (s[0] == 'j') tally().hurdlesJumped += n;
            else if (s[0] == 'r') tally().barriersRolled += n;
            else if (s[0] == 's') game::gamemanager::score = static_cast<float>(n);
            else FAIL() << "unknown step";
            frames();
        }
    }

    std::string scene;
};

class MissionCounting : public Missions, public ::testing::WithParamInterface<CountCase> {};

TEST_P(MissionCounting, ProgressAfterTheSteps) {
    const CountCase& c = GetParam();
    load(std::string(c.mission) + ", " + kUnreached);
    play(c.steps);
    const MissionBoard::Mission& m = board().mission(0);
    EXPECT_EQ(m.progress, c.progress);
    EXPECT_EQ(m.done, c.done);
    // What the store holds gives the same after a restart (a one-run mission starts again from 0).
    const bool inOneRun = m.spec->inOneRun;
    restart();
    EXPECT_EQ(board().mission(0).progress, inOneRun && !c.done ? 0 : c.progress);
    EXPECT_EQ(board().mission(0).done, c.done);
}

const CountCase kCounts[] = {
    {"CarrotsInARunGoOnAfterARevive", R"({"stat": "Carrots", "target": 10, "inOneRun": true, "text": "x"})",
     "live c4 die revive c3 die", 7, false},
    {"CarrotsInARunStartAgainAfterARestart", R"({"stat": "Carrots", "target": 10, "inOneRun": true, "text": "x"})",
     "live c4 die restart live c3", 3, false},
    {"CarrotsInARunCompleteWithinOneRun", R"({"stat": "Carrots", "target": 10, "inOneRun": true, "text": "x"})",
     "live c6 die revive c5", 10, true},
    {"CarrotsInAllAddUpOverRuns", R"({"stat": "Carrots", "target": 20, "text": "x"})",
     "live c4 die restart live c3 die restart live c5 pause", 12, false},
    {"CarrotsInAllCountARevivedRunOnce", R"({"stat": "Carrots", "target": 20, "text": "x"})",
     "live c4 die revive c3 die", 7, false},
    {"CarrotsInAllKeepARunLeftWhileRunning", R"({"stat": "Carrots", "target": 20, "text": "x"})",
     "live c4 restart live c2", 6, false},
    {"JumpsAddUpOverAPauseAndARestart", R"({"stat": "Jumps", "target": 5, "text": "x"})",
     "live j2 pause resume j1 restart live j1", 4, false},
    {"RollsCompleteAndStopCounting", R"({"stat": "Rolls", "target": 3, "text": "x"})", "live r2 die restart live r4", 3,
     true},
    {"ScoreInARunIsTheBestRunNotTheSum", R"({"stat": "Score", "target": 1000, "inOneRun": true, "text": "x"})",
     "live s600 die restart live s700", 700, false},
    {"ScoreBeforeAPowerUpStopsAtThePickup",
     R"({"stat": "ScoreBeforePowerUp", "target": 500, "inOneRun": true, "text": "x"})", "live s300 magnet s900", 300,
     false},
    {"ScoreBeforeAPowerUpWithoutAny", R"({"stat": "ScoreBeforePowerUp", "target": 500, "inOneRun": true, "text": "x"})",
     "live s300 s650", 500, true},
    {"ShieldsAddUpOverRuns", R"({"stat": "Shields", "target": 2, "text": "x"})", "live shield die restart live shield",
     2, true},
    {"RunsCountEachEndOnce", R"({"stat": "Runs", "target": 3, "text": "x"})",
     "live die revive die restart live die restart", 2, false},
    {"ARunLeftBeforeItEndsIsNotARun", R"({"stat": "Runs", "target": 3, "text": "x"})", "live restart live die", 1, false},
    {"RevivesCount", R"({"stat": "Revives", "target": 2, "text": "x"})", "live die revive die revive", 2, true},
    {"NothingCountsBeforeTheRun", R"({"stat": "Gliders", "target": 2, "text": "x"})", "restart", 0, false},
};

INSTANTIATE_TEST_SUITE_P(Table, MissionCounting, ::testing::ValuesIn(kCounts),
                         [](const auto& info) { return std::string(info.param.name); });

// The set's three missions come from the table in turn; its text says the target.
TEST_F(Missions, ASetIsDrawnInTurnAndSaysItsTargets) {
    load(R"({"stat": "Carrots", "target": 30, "inOneRun": true, "text": "Collect {n} carrots"},
            {"stat": "Jumps", "target": 10, "text": "Jump {n}"}, {"stat": "Rolls", "target": 5, "text": "Roll {n}"},
            {"stat": "Shields", "target": 2, "text": "Shield {n}"})");
    EXPECT_EQ(board().mission(0).text, "Collect 30 carrots");
    EXPECT_EQ(board().mission(1).text, "Jump 10");
    EXPECT_EQ(board().mission(2).text, "Roll 5");
    EXPECT_EQ(board().setsCompleted(), 0);
}

// Completing all three raises the multiplier and the level once, in one write, and draws the next three,
// which count from then on; a second round through the table asks for twice as much.
TEST_F(Missions, CompletingTheSetRaisesMultiplierAndLevelAndDrawsTheNext) {
    carrot::Prefs::setInt("ScoreMulti", 2);
    carrot::Prefs::setInt("ExperirnceLevel", 0);
    load(R"({"stat": "Carrots", "target": 5, "inOneRun": true, "text": "Carrots {n}"},
            {"stat": "Jumps", "target": 2, "text": "Jumps {n}"}, {"stat": "Rolls", "target": 1, "text": "Rolls {n}"},
            {"stat": "Carrots", "target": 3, "text": "All carrots {n}"})");
    play("live c5 j2");
    EXPECT_EQ(carrot::Prefs::getInt("ScoreMulti"), 2) << "two of three";
    play("r1");
    EXPECT_EQ(carrot::Prefs::getInt("ScoreMulti"), 3);
    EXPECT_EQ(carrot::Prefs::getInt("ExperirnceLevel"), 1);
    EXPECT_EQ(carrot::Prefs::getInt(game::PrefKeys::MissionSet), 1);
    EXPECT_EQ(board().setsCompleted(), 1);
    // Set 1: entries 3, 0 and 1 of the table, the two from the second round at twice their targets.
    EXPECT_EQ(board().mission(0).text, "All carrots 3");
    EXPECT_EQ(board().mission(1).text, "Carrots 10");
    EXPECT_EQ(board().mission(2).text, "Jumps 4");
    for (int k = 0; k < MissionBoard::kSlots; ++k) {
        EXPECT_EQ(board().mission(k).progress, 0) << k << ": the carrots and jumps before the draw do not count";
        EXPECT_FALSE(board().mission(k).done) << k;
    }
    play("c2 j1 die");
    EXPECT_EQ(board().mission(0).progress, 2);
    EXPECT_EQ(board().mission(1).progress, 2);
    EXPECT_EQ(board().mission(2).progress, 1);
    // A new launch draws the same set and reads the multiplier as the run reads it.
    restart();
    EXPECT_EQ(board().mission(0).text, "All carrots 3");
    EXPECT_EQ(board().mission(0).progress, 2);
    EXPECT_EQ(board().mission(2).progress, 1);
    EXPECT_EQ(carrot::Prefs::getInt("ScoreMulti"), 3);
}

// A store that never had the first-start values reads as the multiplier of 2 the run uses: one set later it is 3.
TEST_F(Missions, AStoreWithoutAMultiplierCountsAsTwo) {
    load(R"({"stat": "Carrots", "target": 1, "inOneRun": true, "text": "a"},
            {"stat": "Carrots", "target": 1, "inOneRun": true, "text": "b"})");
    play("live c1 c1 c1");
    EXPECT_EQ(carrot::Prefs::getInt("ScoreMulti"), 3);
    EXPECT_EQ(carrot::Prefs::getInt("ExperirnceLevel"), 1);
}

}  // namespace
