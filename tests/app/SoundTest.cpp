#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>

#include "Process.h"
#include "engine/core/Content.h"
#include "engine/prefs/PrefStore.h"
#include "support/TestApp.h"

namespace fs = std::filesystem;
using carrot::Json;

namespace {

constexpr double kClickAt = 6.0;  // game seconds by which the start screen is up
constexpr double kRunSeconds = kClickAt + 14.0;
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

struct Levels {
    const char* what;
    int sound, music;
    bool heard;
};
const Levels kLevels[] = {
    {"effects on, music muted", 1, 0, true},
    {"effects and music muted", 0, 0, false},
};

// The windowed game (drawn offscreen) plays through SDL's disk audio driver, which writes every sample the
// mixer plays into a file: the carrot's sound is in the file unless the effects are muted.
class Sound : public ::testing::TestWithParam<Levels> {
protected:
    fs::path path(const std::string& name) const { return dir.path / name; }
    testing_support::TempDir dir;
};

TEST_P(Sound, TheCarrotIsHeardUnlessTheEffectsAreMuted) {
    const Levels& levels = GetParam();
    fs::create_directories(path("data"));
    {
        carrot::PrefStore store(path("data") / carrot::PrefStore::kFileName);
        store.setInt("NotFirstTime", 1);  // so that the stored levels hold, not the first start's
        store.setInt("ScoreMulti", 2);
        store.setInt("SoundManager", levels.sound);
        store.setInt("MusicManager", levels.music);
    }
    std::ofstream(path("data") / "sandbox-ads.json") << R"({"fill": 0})";
    std::ofstream(path("script.jsonl")) << "{\"t\":" << kClickAt << ",\"click\":\"GameStartBtn\"}\n";
    apptest::Process game({CARROT_BINARY, "--seed", "3", "--seconds", std::to_string(kRunSeconds), "--data-dir",
                           path("data").string(), "--script", path("script.jsonl").string(), "--dump",
                           path("out.json").string()},
                          {{"SDL_VIDEODRIVER", "offscreen"},
                           {"SDL_AUDIODRIVER", "disk"},
                           {"SDL_DISKAUDIOFILE", path("audio.raw").string()}},
                          path("stdout.txt"), path("stderr.txt"));
    std::optional<int> status = game.wait(kRunSeconds + 30);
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
                         [](const auto& info) { return std::string(info.param.sound ? "EffectsOn" : "EffectsMuted"); });

}  // namespace
