// The game's music as a player hears it: the shipped track played in a loop on the mixer, every sample
// written out by SDL's disk audio driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/sdl/MixerDevice.h"
#include "engine/core/Content.h"
#include "support/TestApp.h"

using namespace carrot;

namespace {

constexpr int kRate = 44100;  // the mixer's rate: 16-bit stereo frames

std::vector<float> readMono(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<int16_t> s(bytes.size() / 2);
    std::memcpy(s.data(), bytes.data(), s.size() * 2);
    std::vector<float> mono(s.size() / 2);
    for (size_t i = 0; i < mono.size(); ++i) mono[i] = (static_cast<float>(s[2 * i]) + static_cast<float>(s[2 * i + 1])) * 0.5f;
    return mono;
}

// How alike two stretches of the same length are: 1 for the same samples, about 0 for unrelated ones.
double likeness(const float* a, const float* b, size_t n) {
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < n; ++i) ab += a[i] * b[i], aa += a[i] * a[i], bb += b[i] * b[i];
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 1.0;
}

float largestJump(const std::vector<float>& m, size_t from, size_t to) {
    float most = 0;
    for (size_t i = from; i + 1 < to; ++i) most = std::max(most, std::abs(m[i + 1] - m[i]));
    return most;
}

class MusicTrack : public ::testing::Test {
protected:
    void SetUp() override {
        Content::setRoot(std::filesystem::path(CARROT_SOURCE_DIR) / "content");
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", raw().c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "1", 1);  // a buffer a millisecond: some twenty times faster than heard
    }
    void TearDown() override {
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("SDL_DISKAUDIODELAY");
    }
    std::filesystem::path raw() const { return dir.path / "music.raw"; }
    testing_support::TempDir dir;
};

// A minute and a half before it repeats (no two five-second stretches alike), then the loop comes round
// exactly to its start with no sample jump larger than the track's own around it: no click.
TEST_F(MusicTrack, RunsNinetySecondsBeforeItRepeatsAndLoopsWithoutAClick) {
    std::shared_ptr<AudioClip> clip = AudioClip::load("Sound/music");
    ASSERT_TRUE(clip);
    ASSERT_GE(clip->duration(), 90.0) << "a loop of " << clip->duration() << " s";
    const auto track = static_cast<size_t>(std::lround(clip->duration() * kRate));
    {
        std::string error;
        std::unique_ptr<MixerDevice> device = MixerDevice::open(error);
        ASSERT_TRUE(device) << error;
        ASSERT_GE(device->play(clip, 1.0f, true), 0) << "the track decodes";
        const uintmax_t enough = (track + 8 * kRate) * 4;  // past the loop point, bytes
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        std::error_code ec;
        while (std::filesystem::file_size(raw(), ec) < enough && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const std::vector<float> m = readMono(raw());
    size_t start = 0;
    while (start < m.size() && m[start] == 0.0f) ++start;
    ASSERT_GT(m.size(), start + track + 4 * kRate) << "the device played too little";

    // The loop point: where the first second comes again, the track's length after its start.
    size_t period = 0;
    double best = -1;
    for (size_t p = track - 16; p <= track + 16; ++p) {
        const double l = likeness(&m[start], &m[start + p], kRate);
        if (l > best) best = l, period = p;
    }
    EXPECT_GT(best, 0.999) << "the loop does not come back to the start";

    constexpr size_t kWindow = 5 * kRate;
    const size_t windows = 90 * kRate / kWindow;
    double most = 0;
    size_t wa = 0, wb = 0;
    for (size_t a = 0; a < windows; ++a)
        for (size_t b = a + 1; b < windows; ++b) {
            const double l = likeness(&m[start + a * kWindow], &m[start + b * kWindow], kWindow);
            if (l > most) most = l, wa = a, wb = b;
        }
    EXPECT_LT(most, 0.9) << "the stretches at " << wa * 5 << " s and " << wb * 5 << " s are alike";

    const size_t seam = start + period;
    const float jump = std::abs(m[seam] - m[seam - 1]);
    EXPECT_LE(jump, largestJump(m, start + 1, seam)) << "the seam jumps more than the track ever does";
    const float around = std::max(largestJump(m, seam - kRate / 4, seam - 1), largestJump(m, seam, seam + kRate / 4));
    EXPECT_LE(jump, around) << "a click at the loop point";
}

}  // namespace
