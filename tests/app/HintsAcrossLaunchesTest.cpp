// The first-run hints over several launches of the headless game on one data folder: a hint left
// unanswered comes back in the next launch; one answered stays taught through a SIGKILL and is not shown
// again, while the gestures not yet taught still are. Seed 5's road needs a lane change first (its hint
// waits from before 8 s, right is a free way), then a jump; seed 6's first hinted row is a jump.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "GameRuns.h"
#include "Process.h"
#include "engine/prefs/PrefStore.h"
#include "game/screens/FirstRunHints.h"
#include "game/shared/PrefKeys.h"
#include "support/TestApp.h"

namespace {

namespace fs = std::filesystem;
using game::FirstRunHints;

carrot::Json stored(const fs::path& dataDir) {
    std::ifstream in(dataDir / carrot::PrefStore::kFileName);
    carrot::Json j = carrot::Json::parse(in, nullptr, false);
    return j.is_object() ? j : carrot::Json::object();
}

class HintsAcrossLaunches : public ::testing::Test {
protected:
    // One launch to its end on the shared folder: the dump.
    carrot::Json launch(int seed, double seconds, const std::string& script) {
        const fs::path file = dir.path / ("script-" + std::to_string(++launches) + ".jsonl");
        std::ofstream(file) << script;
        const fs::path dump = dir.path / ("dump-" + std::to_string(launches) + ".json");
        const std::string cmd = std::string(CARROT_BINARY) + " --headless --ads " + apptest::kNoAds + " --seed " +
                                std::to_string(seed) + " --seconds " + std::to_string(seconds) + " --script " + file.string() +
                                " --data-dir " + data.string() + " --dump " + dump.string() + " >/dev/null 2>&1";
        EXPECT_EQ(apptest::run(cmd), 0) << cmd;
        std::ifstream in(dump);
        carrot::Json j = carrot::Json::parse(in, nullptr, false);
        return j.is_object() ? j : carrot::Json::object();
    }
    static carrot::Json names(std::initializer_list<const char*> l) {
        carrot::Json a = carrot::Json::array();
        for (const char* n : l) a.push_back(n);
        return a;
    }

    testing_support::TempDir dir;
    fs::path data = dir.path / "data";
    int launches = 0;
    const std::string start = R"({"t":1.0,"click":"GameStartBtn"})" "\n";
};

TEST_F(HintsAcrossLaunches, EachGestureIsHintedUntilTaughtThroughAKill) {
    // Shown but never answered: not taught, so the next launch shows it again.
    carrot::Json d = launch(5, 20.0, start);
    EXPECT_EQ(d["hints"]["waiting"], "lane");
    EXPECT_EQ(d["hints"]["taught"], names({}));
    d = launch(5, 11.0, start);
    EXPECT_EQ(d["hints"]["waiting"], "lane") << "shown again";

    // Answered, then the game is killed further down the road, at its next hint.
    {
        const fs::path script = dir.path / "answer.jsonl";
        std::ofstream(script) << start << R"({"t":8.1,"swipe":"right"})" "\n";
        apptest::Process game({CARROT_BINARY, "--headless", "--seed", "5", "--ads", apptest::kNoAds, "--seconds", "600000",
                               "--script", script.string(), "--data-dir", data.string()},
                              {}, dir.path / "stdout.txt", dir.path / "stderr.txt");
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (stored(data).value(game::PrefKeys::HintsTaught, 0) == 0) {
            ASSERT_LT(std::chrono::steady_clock::now(), end) << "the lane change was never stored as taught";
            ASSERT_FALSE(game.wait(0.02).has_value()) << "the game ended by itself";
        }
    }  // SIGKILL
    EXPECT_EQ(stored(data).value(game::PrefKeys::HintsTaught, 0), static_cast<int>(FirstRunHints::Gesture::Lane));
    EXPECT_EQ(stored(data).value(game::PrefKeys::HintsShown, 0), 0) << "not all done";

    // The lane change is not hinted again: the unsteered runner meets that row unheld and dies there.
    d = launch(5, 11.0, start);
    EXPECT_TRUE(d["hints"]["waiting"].is_null());
    EXPECT_TRUE(d["run"]["gamefailed"].get<bool>());
    EXPECT_EQ(d["hints"]["taught"], names({"lane"}));
    // The jump has yet to be taught, on another road as on this one.
    d = launch(6, 40.0, start);
    EXPECT_EQ(d["hints"]["waiting"], "jump");
    EXPECT_EQ(d["hints"]["taught"], names({"lane"}));
}

}  // namespace
