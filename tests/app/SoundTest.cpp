#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>

#include "GameRuns.h"
#include "Process.h"
#include "engine/core/Content.h"
#include "engine/prefs/PrefStore.h"
#include "support/TestApp.h"

namespace fs = std::filesystem;
using carrot::Json;

namespace {

constexpr int kRate = 44100;  // the mixer's rate; the device plays 16-bit stereo

std::vector<int16_t> readSamples(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<int16_t> s(bytes.size() / 2);
    std::memcpy(s.data(), bytes.data(), s.size() * 2);
    return s;
}

// Whether any sample between the two times (seconds into the file) is not silence.
bool soundBetween(const std::vector<int16_t>& s, double from, double to) {
    size_t a = static_cast<size_t>(std::max(0.0, from) * kRate) * 2, b = static_cast<size_t>(std::max(0.0, to) * kRate) * 2;
    for (size_t i = a; i < std::min(b, s.size()); ++i)
        if (s[i] != 0) return true;
    return false;
}

// What the player switched off in the settings in an earlier run of the game.
struct Levels {
    const char* name;
    std::vector<std::string> checkboxes;  // operations pressed
    int sound, music;                     // the stored levels afterwards
    bool heard;                           // the effects are heard in the next run
};
const Levels kLevels[] = {
    {"MusicSwitchedOff", {"MusicBtn"}, 1, 0, true},
    {"SoundAndMusicSwitchedOff", {"SoundBtn", "MusicBtn"}, 0, 0, false},
};

// A game that picks up a carrot a while after its start, with no other effect in between: its seed, the
// script that starts it, and when the carrot comes.
struct CarrotRun {
    int seed = 0;
    std::string script;
    double carrotAt = 0.0;
};

std::optional<CarrotRun> findCarrotRun(const fs::path& dir) {
    for (int seed = 1; seed <= 30; ++seed) {
        std::optional<apptest::Plan> plan = apptest::planStart(seed, dir);
        if (!plan) return std::nullopt;
        double clickAt = plan->startScreenAt + 1.0;
        CarrotRun r{seed, (dir / ("start-at-" + std::to_string(seed) + ".jsonl")).string(), 0.0};
        std::ofstream(r.script) << "{\"t\":" << clickAt << ",\"click\":\"GameStartBtn\"}\n";
        carrot::Json run = apptest::headlessDump("--seed " + std::to_string(seed) + " --seconds " +
                                                     std::to_string(clickAt + 30) + " --script " + r.script,
                                                 dir, "carrot-" + std::to_string(seed));
        std::vector<double> carrots = apptest::playTimes(run, "Sound/coin_sound");
        std::vector<double> deaths = apptest::playTimes(run, "Sound/Die_Sound");
        if (!carrots.empty() && carrots.front() > clickAt + 1.0 && (deaths.empty() || deaths.front() > carrots.front())) {
            r.carrotAt = carrots.front();
            return r;
        }
    }
    return std::nullopt;
}

// The windowed game (drawn offscreen) plays through SDL's disk audio driver, which writes every sample the
// mixer plays into a file: the carrot's sound is in the file unless the effects were switched off, and what
// the settings' checkboxes switched off stays off in the next run of the game.
class Sound : public ::testing::TestWithParam<Levels> {
protected:
    fs::path path(const std::string& name) const { return dir.path / name; }
    testing_support::TempDir dir;
};

TEST_P(Sound, TheCarrotIsHeardUnlessTheEffectsWereSwitchedOff) {
    const Levels& levels = GetParam();
    // The earlier run: settings opened from the start screen, the checkboxes pressed, the game closed.
    std::optional<apptest::Plan> start = apptest::planStart(1, dir.path);
    ASSERT_TRUE(start);
    {
        std::ofstream settings(path("settings.jsonl"));
        double t = start->startScreenAt + 0.5;
        settings << "{\"t\":" << t << ",\"click\":\"SettingBtn\"}\n";
        for (const std::string& op : levels.checkboxes) settings << "{\"t\":" << (t += 1.0) << ",\"click\":\"" << op << "\"}\n";
    }
    fs::create_directories(path("data"));
    std::string cmd = std::string(CARROT_BINARY) + " --headless --seconds " + std::to_string(start->startScreenAt + 4) +
                      " --data-dir " + path("data").string() + " --script " + path("settings.jsonl").string() +
                      " >/dev/null 2>&1";
    ASSERT_EQ(apptest::run(cmd), 0) << "every checkbox was pressed";
    {
        carrot::PrefStore stored(path("data") / carrot::PrefStore::kFileName);
        ASSERT_EQ(stored.getInt("SoundManager"), levels.sound);
        ASSERT_EQ(stored.getInt("MusicManager"), levels.music);
    }
    std::ofstream(path("data") / "sandbox-ads.json") << R"({"fill": 0})";  // as apptest::kNoAds
    std::optional<CarrotRun> plan = findCarrotRun(dir.path);
    ASSERT_TRUE(plan) << "no seed from 1 to 30 gives a headless run that picks up a carrot before it dies";
    const double runSeconds = plan->carrotAt + 1.5;
    apptest::Process game({CARROT_BINARY, "--seed", std::to_string(plan->seed), "--seconds", std::to_string(runSeconds),
                           "--data-dir", path("data").string(), "--script", plan->script, "--dump",
                           path("out.json").string()},
                          {{"SDL_VIDEODRIVER", "offscreen"},
                           {"SDL_AUDIODRIVER", "disk"},
                           {"SDL_DISKAUDIOFILE", path("audio.raw").string()}},
                          path("stdout.txt"), path("stderr.txt"));
    std::optional<int> status = game.wait(runSeconds + 30);
    ASSERT_TRUE(status);
    ASSERT_EQ(*status, 0);
    std::ifstream in(path("out.json"));
    Json out = Json::parse(in, nullptr, false);
    ASSERT_TRUE(out.is_object());

    // The plays the game made, heard or not: the first effect, and a carrot picked up well after it.
    const Json* first = nullptr;
    const Json* carrot = nullptr;
    for (const Json& p : out["audio"]["plays"]) {
        if (p["clip"] == "Sound/music") continue;
        if (!first) first = &p;
        if (p["clip"] == "Sound/coin_sound" && p["time"].get<double>() > (*first)["time"].get<double>() + 1.0) {
            carrot = &p;
            break;
        }
    }
    ASSERT_NE(carrot, nullptr) << "no carrot picked up: " << out["audio"].dump();
    EXPECT_EQ((*carrot)["volume"].get<double>(), levels.sound);
    std::vector<int16_t> samples = readSamples(path("audio.raw"));
    ASSERT_GT(samples.size(), static_cast<size_t>(kRate)) << "the device played";
    if (!levels.heard) {
        EXPECT_FALSE(soundBetween(samples, 0, 1e9)) << "muted effects and music are silence";
        return;
    }
    // The file starts when the device opens: the first sound in it is the first effect, and the carrot's
    // comes as much later as the game says (the disk driver keeps time only roughly).
    size_t firstSound = 0;
    while (firstSound < samples.size() && samples[firstSound] == 0) ++firstSound;
    ASSERT_LT(firstSound, samples.size()) << "nothing was heard";
    double fileStart = static_cast<double>(firstSound / 2) / kRate - (*first)["time"].get<double>();
    double carrotAt = fileStart + (*carrot)["time"].get<double>();
    EXPECT_TRUE(soundBetween(samples, carrotAt - 0.3, carrotAt + 0.5)) << "the carrot at " << carrotAt << " s";
}

INSTANTIATE_TEST_SUITE_P(Levels, Sound, ::testing::ValuesIn(kLevels),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

TEST(NoSoundDevice, IsAMutedGameAndOneLogLine) {
    testing_support::TempDir dir;
    std::optional<apptest::Plan> plan = apptest::planStart(1, dir.path);
    ASSERT_TRUE(plan);
    // Until the game scene's music has started: its play is recorded, though nothing can be heard.
    const double seconds = plan->startScreenAt + 1.0;
    apptest::Process game({CARROT_BINARY, "--seed", "1", "--seconds", std::to_string(seconds), "--data-dir",
                           (dir.path / "data").string(), "--dump", (dir.path / "out.json").string()},
                          {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "no_such_driver"}},
                          dir.path / "stdout.txt", dir.path / "stderr.txt");
    std::optional<int> status = game.wait(seconds + 30);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0) << "no sound is no failure";
    std::ifstream in(dir.path / "out.json");
    Json out = Json::parse(in, nullptr, false);
    ASSERT_TRUE(out.is_object());
    int said = 0;
    for (const Json& line : out["log"]) said += line.get<std::string>().find("no sound device") != std::string::npos;
    EXPECT_EQ(said, 1) << out["log"].dump();
    EXPECT_FALSE(apptest::playTimes(out, "Sound/music").empty()) << "the game played on, muted";
}

}  // namespace
