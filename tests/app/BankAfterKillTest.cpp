// The carrots banked, the best score and the rest of the store outlast a game that is killed: the headless game plays
// run after run (each restarted from its game-over screen) until its store holds some carrots, is killed
// with SIGKILL in the middle of its next runs, and a new launch on the same data folder reads them back.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <thread>

#include "GameRuns.h"
#include "Process.h"
#include "engine/prefs/PrefStore.h"
#include "game/progress/CarrotBank.h"
#include "game/shared/PrefKeys.h"
#include "support/TestApp.h"

namespace {

namespace fs = std::filesystem;

// What the store on disk holds at the moment; an empty object while there is no whole file.
carrot::Json stored(const fs::path& dataDir) {
    std::ifstream in(dataDir / carrot::PrefStore::kFileName);
    carrot::Json j = carrot::Json::parse(in, nullptr, false);
    return j.is_object() ? j : carrot::Json::object();
}

TEST(BankAfterKill, BankedCarrotsSurviveAKill) {
    testing_support::TempDir dir;
    const fs::path data = dir.path / "data";
    const fs::path script = dir.path / "restarts.jsonl";
    {
        std::ofstream out(script);
        out << "{\"t\":2.0,\"click\":\"GameStartBtn\"}\n";
        for (int t = 8; t < 20000; t += 3) out << "{\"t\":" << t << ",\"click\":\"RestartBtn\",\"optional\":true}\n";
    }
    apptest::hintsSeen(data);
    constexpr int kEnough = 100;
    carrot::Json before;
    {
        apptest::Process game({CARROT_BINARY, "--headless", "--seed", "4", "--ads", apptest::kNoAds, "--seconds",
                               "20000", "--script", script.string(), "--data-dir", data.string()},
                              {}, dir.path / "stdout.txt", dir.path / "stderr.txt");
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (stored(data).value(game::PrefKeys::BankedCarrots, 0) < kEnough) {
            ASSERT_LT(std::chrono::steady_clock::now(), end) << "the runs never banked " << kEnough << " carrots";
            ASSERT_FALSE(game.wait(0.05).has_value()) << "the game ended by itself";
        }
    }  // killed here, with SIGKILL, while it goes on playing
    before = stored(data);
    ASSERT_GE(before.value(game::PrefKeys::BankedCarrots, 0), kEnough) << before.dump();

    const fs::path dump = dir.path / "again.json";
    ASSERT_EQ(apptest::run(std::string(CARROT_BINARY) + " --headless --seed 5 --seconds 1 --data-dir " + data.string() +
                           " --dump " + dump.string() + " >/dev/null 2>&1"),
              0);
    std::ifstream in(dump);
    const carrot::Json after = carrot::Json::parse(in);
    EXPECT_EQ(after["prefs"][game::PrefKeys::BankedCarrots], before[game::PrefKeys::BankedCarrots]);
    for (auto& [key, value] : before.items())
        if (key != "StartGame" && key != "failed") {
            EXPECT_EQ(after["prefs"][key], value) << key;
        }
}

}  // namespace
