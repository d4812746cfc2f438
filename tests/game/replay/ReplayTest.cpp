// A recorded run played back by the program gives the same dump: the score, the carrots, the games,
// the log and the ads, frame for frame. The recorded run is the autoplayer's, from launch, with deaths,
// revives, game overs and scene reloads in it, and half the ad loads failing.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/app/App.h"
#include "engine/app/Recording.h"
#include "engine/audio/AudioLog.h"
#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/prefs/PrefStore.h"
#include "harness/GameHarness.h"
#include "game/RunFixture.h"
#include "harness/Autoplayer.h"
#include "game/screens/CanvasController.h"
#include "sdk/Sandbox.h"
#include "support/TestApp.h"

namespace fs = std::filesystem;
using carrot::Json;

namespace {

Json readJson(const fs::path& p) {
    std::ifstream in(p);
    return Json::parse(in);
}

std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

int runProgram(const std::string& args, const fs::path& err) {
    std::string cmd = std::string(CARROT_BINARY) + " " + args + " >/dev/null 2>" + err.string();
    int s = std::system(cmd.c_str());
    return WIFEXITED(s) ? WEXITSTATUS(s) : -1;
}

struct Replay : ::testing::Test {
    testing_support::TempDir dir;
    fs::path path(const std::string& n) const { return dir.path / n; }
    // A data folder of a player who has had the first-run hints, so that a run that stops dodging ends.
    void hintsSeen(const std::string& data) {
        fs::create_directories(path(data));
        carrot::PrefStore(path(data) / carrot::PrefStore::kFileName).setInt("HintsShown", 1);
    }

    // The program as main runs it, in this process, with a player that lapses so that the games end.
    void recordAutoplay(double seconds) {
        gametest::resetRunStatics();
        game::CanvasController::resetStatics();
        carrot::Log::clear();
        carrot::AudioLog::clear();
        testing_support::registerAllTypes();
        carrot::Content::setRoot(fs::path(CARROT_SOURCE_DIR) / "content");
        carrot::AppOptions o;
        o.headless = true;
        o.seed = 21;
        o.ads = "fill=0.5";
        o.autoplay = true;
        o.seconds = seconds;
        hintsSeen("recorded-data");
        o.dataDir = path("recorded-data").string();
        o.dump = path("recorded.json").string();
        o.record = path("run.jsonl").string();
        std::string error;
        ASSERT_TRUE(carrot::prepareRecording(o, error)) << error;
        {
            carrot::App app(o);
            ASSERT_TRUE(sdk::setupSandbox(app, error)) << error;
            game::setupGame(app);
            game::Autoplayer::attach(app, {25.0f});
            app.scenes().loadList();
            app.scenes().switchTo(0);
            ASSERT_EQ(app.harness().runHeadless(), 0);
        }
        gametest::resetRunStatics();
        carrot::Input::reset();
    }
    Json replay(const fs::path& recording, const std::string& data) {
        hintsSeen(data);
        int status = runProgram("--headless --replay " + recording.string() + " --data-dir " + path(data).string() +
                                    " --dump " + path(data + ".json").string(),
                                path("stderr.txt"));
        EXPECT_EQ(status, 0) << readText(path("stderr.txt"));
        return readJson(path(data + ".json"));
    }
};

TEST_F(Replay, TheRecordingOfAnAutoplayedRunGivesTheSameDump) {
    recordAutoplay(150.0);
    const Json recorded = readJson(path("recorded.json"));
    // The run holds what a replay has to get right: swipes, taps on the screens, deaths, revives, reloads.
    ASSERT_GE(recorded["games"]["started"].get<int>(), 2);
    ASSERT_GE(recorded["games"]["gameOvers"].get<int>(), 1);
    ASSERT_GE(recorded["games"]["revives"].get<int>(), 1);

    carrot::Recording r;
    std::string error;
    ASSERT_TRUE(carrot::Recording::parse(readText(path("run.jsonl")), r, error)) << error;
    EXPECT_EQ(r.seed, 21u);
    EXPECT_EQ(r.ads, "fill=0.5");
    ASSERT_TRUE(r.frames.has_value()) << "the clean end of the run is written";
    EXPECT_EQ(*r.frames, 150 * 60);
    EXPECT_GT(r.entries.size(), 100u);

    const Json replayed = replay(path("run.jsonl"), "replayed");
    for (const char* key : {"seed", "frames", "run", "runner", "games", "log", "ads", "prefs", "panels", "scene",
                            "objects", "audio", "powerups"})
        EXPECT_EQ(recorded[key], replayed[key]) << key;
    EXPECT_EQ(recorded, replayed);
}

TEST_F(Replay, TheReplayFollowsItsInputs) {
    recordAutoplay(60.0);
    // The same recording without its inputs from the tenth swipe on: the runner no longer dodges what it
    // meets, so the replay, which follows its inputs, goes otherwise.
    carrot::Recording r;
    std::string error;
    ASSERT_TRUE(carrot::Recording::parse(readText(path("run.jsonl")), r, error)) << error;
    std::ofstream out(path("cut.jsonl"));
    out << r.headerLine() << "\n";
    int moves = 0;
    for (const auto& e : r.entries) {
        if (e.input && e.input->kind == carrot::InputEvent::Kind::PointerMove && ++moves == 10) break;
        out << carrot::Recording::entryLine(e) << "\n";
    }
    ASSERT_EQ(moves, 10);
    out << carrot::Recording::endLine(*r.frames) << "\n";
    out.close();
    const Json whole = replay(path("run.jsonl"), "whole");
    const Json cut = replay(path("cut.jsonl"), "cut");
    EXPECT_EQ(whole, readJson(path("recorded.json")));
    EXPECT_NE(whole["games"], cut["games"]);
}

TEST_F(Replay, BadRecordingsAndClashingOptionsStopBeforeTheRun) {
    std::ofstream(path("empty.jsonl")) << "";
    std::ofstream(path("notours.jsonl")) << "{\"t\":1,\"swipe\":\"left\"}\n";
    std::ofstream(path("backwards.jsonl"))
        << "{\"recording\":1,\"seed\":3,\"fps\":60,\"ads\":\"\",\"screen\":[540,960]}\n"
        << "{\"frame\":9,\"pointer\":\"down\",\"x\":1,\"y\":2}\n{\"frame\":4,\"pointer\":\"up\",\"x\":1,\"y\":2}\n";
    std::ofstream(path("ok.jsonl")) << "{\"recording\":1,\"seed\":3,\"fps\":60,\"ads\":\"\",\"screen\":[540,960]}\n";
    const std::string common = " --headless --data-dir " + path("data").string();
    for (const std::string& args :
         {"--replay " + path("missing.jsonl").string(), "--replay " + path("empty.jsonl").string(),
          "--replay " + path("notours.jsonl").string(), "--replay " + path("backwards.jsonl").string(),
          "--replay " + path("ok.jsonl").string() + " --autoplay", "--replay " + path("ok.jsonl").string() + " --seed 4",
          "--replay " + path("ok.jsonl").string() + " --ads fill=1", "--record " + path("no/such/dir/r.jsonl").string()}) {
        EXPECT_EQ(runProgram(args + common, path("stderr.txt")), 2) << args;
        EXPECT_NE(readText(path("stderr.txt")).find("carrot-lane: "), std::string::npos) << args;
        EXPECT_FALSE(fs::exists(path("data"))) << args << ": the data folder was touched";
    }
}

}  // namespace
