// A run played in a real window (Xvfb), its frames as long as they really took, submitted to the board:
// the server's headless replay of its recording gives the very score the window showed.
#include <gtest/gtest.h>
#include <httplib.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/app/Recording.h"
#include "support/BoardProcess.h"
#include "support/TestApp.h"

namespace {

using nlohmann::json;

std::string readFile(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

TEST(WindowRunOnTheBoard, IsVerifiedToTheScoreTheWindowShowed) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run (scripts/setup installs xvfb)";
    testing_support::TempDir d;
    std::filesystem::create_directories(d.path / "data");
    std::ofstream(d.path / "data" / "sandbox-ads.json") << R"({"fill": 0})";
    const std::string cmd = "SDL_AUDIODRIVER=dummy timeout 120 xvfb-run -a -s '-screen 0 1024x1280x24' " + std::string(CARROT_BINARY) +
                            " --autoplay --seed 3 --seconds 14 --data-dir " + (d.path / "data").string() + " --dump " +
                            (d.path / "out.json").string() + " --record " + (d.path / "run.jsonl").string() + " >" +
                            (d.path / "window.log").string() + " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << readFile(d.path / "window.log");
    const std::string recording = readFile(d.path / "run.jsonl");
    carrot::Recording rec;
    std::string why;
    ASSERT_TRUE(carrot::Recording::parse(recording, rec, why)) << why;
    ASSERT_TRUE(rec.window);
    ASSERT_FALSE(rec.lengths.empty()) << "a window's frames are as long as they took";
    const json shown = json::parse(readFile(d.path / "out.json"));
    ASSERT_GE(shown["games"]["started"].get<int>(), 1) << "the built-in player started a run";
    const int64_t score =
        std::max<int64_t>(shown["games"]["best"].get<int64_t>(), static_cast<int64_t>(std::trunc(shown["run"]["score"].get<double>())));
    ASSERT_GT(score, 0);

    testing_support::BoardProcess board(CARROT_BOARD, (d.path / "board.sqlite").string(), {"--game", CARROT_BINARY}, d.path);
    httplib::Client c("127.0.0.1", board.port());
    c.set_read_timeout(60, 0);
    auto signedIn = c.Post("/v1/players", "{}", "application/json");
    ASSERT_TRUE(signedIn);
    const std::string token = json::parse(signedIn->body)["token"];
    auto r = c.Post(("/v1/runs?claimed=" + std::to_string(score)).c_str(), {{"Authorization", "Bearer " + token}}, recording, "text/plain");
    ASSERT_TRUE(r);
    const json verdict = json::parse(r->body);
    EXPECT_EQ(verdict["accepted"], true) << verdict.dump();
    EXPECT_EQ(verdict["score"], score) << verdict.dump();
    EXPECT_TRUE(verdict["reason"].is_null()) << verdict.dump();
}

}  // namespace
