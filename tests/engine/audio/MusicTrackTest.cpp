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
constexpr double kClick = 8.0;  // a seam straying this many times the sound's own roughness is a click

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

// How far the samples just from `at` on stray from what the sound before them leads to, in units of how
// far the sound strays from its own course over the 2048 samples before `at`: each sample is foretold from
// the 16 before it (a linear predictor fitted to that stretch, Levinson-Durbin), so steady tones, however
// bright, are foretold well, and a step, which no music makes, stands far out.
double seamStray(const std::vector<float>& m, size_t at) {
    constexpr size_t kFit = 2048, kOrder = 16;
    const float* x = &m[at - kFit];
    std::vector<double> r(kOrder + 1, 0.0);
    for (size_t lag = 0; lag <= kOrder; ++lag)
        for (size_t i = lag; i < kFit; ++i) r[lag] += static_cast<double>(x[i]) * x[i - lag];
    r[0] *= 1.0 + 1e-9;
    r[0] += 1e-12;
    std::vector<double> a(kOrder + 1, 0.0), prev;
    a[0] = 1.0;
    double err = r[0];
    for (size_t k = 1; k <= kOrder; ++k) {
        double acc = r[k];
        for (size_t j = 1; j < k; ++j) acc += a[j] * r[k - j];
        const double reflect = -acc / err;
        prev = a;
        for (size_t j = 1; j < k; ++j) a[j] = prev[j] + reflect * prev[k - j];
        a[k] = reflect;
        err *= 1.0 - reflect * reflect;
    }
    auto residual = [&](size_t i) {
        double e = m[i];
        for (size_t k = 1; k <= kOrder; ++k) e += a[k] * m[i - k];
        return std::abs(e);
    };
    double own = 0.0;
    for (size_t i = at - kFit + kOrder; i < at; ++i) own += residual(i) * residual(i);
    own = std::sqrt(own / static_cast<double>(kFit - kOrder));
    double most = 0.0;
    for (size_t i = at; i < at + 3; ++i) most = std::max(most, residual(i));
    return most / std::max(own, 1.0);  // a sample step of 1 is the 16-bit floor
}

// Plays a clip looped on the mixer into SDL's disk audio file until `seconds` of it are written, and reads
// the samples back (mono), from the first that is not silence.
std::vector<float> playLooped(const std::shared_ptr<AudioClip>& clip, const std::filesystem::path& raw, double seconds) {
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    {
        std::string error;
        std::unique_ptr<MixerDevice> device = MixerDevice::open(error);
        EXPECT_TRUE(device) << error;
        if (!device) return {};
        EXPECT_GE(device->play(clip, 1.0f, true), 0) << "the clip decodes";
        const auto enough = static_cast<uintmax_t>(seconds * kRate) * 4;  // bytes
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        std::error_code ec;
        while (std::filesystem::file_size(raw, ec) < enough && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::vector<float> m = readMono(raw);
    size_t start = 0;
    while (start < m.size() && m[start] == 0.0f) ++start;
    m.erase(m.begin(), m.begin() + static_cast<std::ptrdiff_t>(start));
    return m;
}

// A 16-bit stereo WAV at the mixer's rate.
void writeWav(const std::filesystem::path& p, const std::vector<float>& mono) {
    std::ofstream out(p, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const auto bytes = static_cast<uint32_t>(mono.size() * 4);
    out.write("RIFF", 4), u32(36 + bytes), out.write("WAVEfmt ", 8), u32(16), u16(1), u16(2), u32(kRate),
        u32(kRate * 4), u16(4), u16(16), out.write("data", 4), u32(bytes);
    for (float v : mono) {
        const auto s = static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
        u16(static_cast<uint16_t>(s)), u16(static_cast<uint16_t>(s));
    }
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
    double ownMost = 0.0;  // the track's own roughest moment, measured so, for scale
    for (size_t at = start + kRate; at + kRate < seam; at += kRate / 2) ownMost = std::max(ownMost, seamStray(m, at));
    // A note's onset strays from the sound before it too: the seam, on a downbeat, may stray as the
    // track's own beats do (a quarter more for the decoder's rounding), and no more.
    EXPECT_LE(seamStray(m, seam), ownMost * 1.25) << "the seam strays " << seamStray(m, seam)
                                                  << " times the sound's roughness, the track's own beats at most " << ownMost;
    // The same track with a click put at its seam, a step of 1 % of full scale, is caught.
    std::vector<float> clicked(m.begin(), m.begin() + static_cast<std::ptrdiff_t>(seam + 64));
    for (size_t i = seam; i < clicked.size(); ++i) clicked[i] += 0.01f * 32767.0f;
    EXPECT_GT(seamStray(clicked, seam), ownMost * 1.25) << "a click at the seam goes unheard";
}

// The click measure itself, on loops made for it: a loop of whole periods of a low and a bright tone
// comes round with none; cut 37 samples short, both tones jump at the seam (by less than the bright
// tone's own sample-to-sample swing, so a plain jump test passes it) and it is heard and caught.
struct Fixture {
    const char* name;
    size_t length;  // samples of the loop
    bool clicks;
};
class MusicLoopFixtures : public MusicTrack, public ::testing::WithParamInterface<Fixture> {};

TEST_P(MusicLoopFixtures, AClickAtTheLoopPointIsCaughtAndAWholeLoopPasses) {
    const Fixture& f = GetParam();
    std::vector<float> mono(f.length);
    for (size_t i = 0; i < f.length; ++i) {
        const double t = static_cast<double>(i) / kRate;
        mono[i] = static_cast<float>(0.3 * std::sin(2 * M_PI * 110 * t) + 0.25 * std::sin(2 * M_PI * 7350 * t));
    }
    const std::filesystem::path wav = dir.path / "loop.wav";
    writeWav(wav, mono);
    std::string error;
    std::shared_ptr<AudioClip> clip = AudioClip::open("Sound/loop", wav, error);
    ASSERT_TRUE(clip) << error;
    const std::vector<float> m = playLooped(clip, raw(), 3.0);
    ASSERT_GT(m.size(), 2 * f.length + 4096) << "the device played too little";
    const size_t seam = f.length;
    if (f.clicks) {
        EXPECT_LE(std::abs(m[seam] - m[seam - 1]), largestJump(m, seam - kRate / 4, seam - 1)) << "the fixture's jump outgrows the bright tone's swing: it no longer shows a click a plain jump test misses";
        EXPECT_GT(seamStray(m, seam), kClick) << "the click goes unheard";
        EXPECT_GT(seamStray(m, seam + f.length), kClick) << "the second time round too";
    } else {
        EXPECT_LT(seamStray(m, seam), kClick);
        EXPECT_LT(seamStray(m, seam + f.length), kClick);
    }
}

const Fixture kFixtures[] = {{"WholePeriods", 44100, false}, {"CutShort", 44100 - 37, true}};
INSTANTIATE_TEST_SUITE_P(, MusicLoopFixtures, ::testing::ValuesIn(kFixtures),
                         [](const ::testing::TestParamInfo<Fixture>& i) { return std::string(i.param.name); });

}  // namespace
