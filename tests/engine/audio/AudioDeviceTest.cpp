/*
 * Plays audio sources with no device opener, with a driver name SDL cannot open and with SDL's
 * dummy driver, then compares what the game sees with what SDL_mixer reports. A DeviceSetting has
 * to exist before the app or world it is meant for, since it changes state shared by the whole
 * process: the opener given to AudioSystem and the SDL_AUDIODRIVER variable. One parameterised
 * test runs the same story under each back end. The other two use the dummy driver to follow mixer
 * volumes and to show that a second world gets no device.
 */
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdlib>

#include "AudioFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/sdl/MixerDevice.h"
#include "engine/core/World.h"
#include "support/CaseName.h"

using namespace carrot;
using audio_test::logCount;

namespace {

// What a source did, as the game can see it.
struct Observed {
    std::vector<std::tuple<std::string, float, bool, bool>> plays;
    std::vector<bool> playing;
    bool operator==(const Observed&) const = default;
};

// Chooses the back end for the apps created while it lives.
struct DeviceSetting {
    // A null driver removes the variable, so a value inherited from the shell cannot decide the
    // result.
    DeviceSetting(bool device, const char* driver) {
        AudioSystem::useDevice(device ? MixerDevice::opener() : AudioDeviceOpener());
        if (driver) setenv("SDL_AUDIODRIVER", driver, 1);
        else unsetenv("SDL_AUDIODRIVER");
    }
    // Both settings are cleared, not put back to what they were before, so two of these must not
    // be nested.
    ~DeviceSetting() {
        AudioSystem::useDevice({});
        unsetenv("SDL_AUDIODRIVER");
    }
};

struct BackEnd {
    const char* name;
    bool device;
    const char* driver;
    bool heard;   // a device was opened
    int mutedLines;  // "no sound device" lines
};
const BackEnd kBackEnds[] = {
    {"silent", false, nullptr, false, 0},
    {"no such driver", true, "no_such_driver", false, 1},
    {"dummy driver", true, "dummy", true, 0},
};

// With -1, Mix_Playing counts the playing channels instead of testing a single one.
int channelsPlaying() { return Mix_Playing(-1); }

}  // namespace

class AudioBackEnds : public ::testing::TestWithParam<BackEnd> {};

// The same game-side story under every back end: only whether it is heard may differ.
TEST_P(AudioBackEnds, BehaveAlikeAndSayOnceWhenMuted) {
    const BackEnd& setup = GetParam();
    DeviceSetting setting(setup.device, setup.driver);
    AudioLog::clear();
    Observed seen;
    {
        testing_support::TestApp app;
        auto& music = app.world().createObject("Music").addComponent<AudioSource>();
        auto& sfx = app.world().createObject("Sfx").addComponent<AudioSource>();
        music.clip = "Sound/music";
        music.loop = true;
        music.volume = 0.5f;
        music.play();
        AudioSystem* system = app.world().system<AudioSystem>();
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(system->hasDevice(), setup.heard);
        sfx.volume = 0.8f;
        // Sounds long enough to be still on the device when it is looked at.
        sfx.playOneShot(AudioClip::load("Sound/Metal"), 0.5f);
        sfx.clip = "Sound/Die_Sound";
        sfx.play();
        // Playing flags are taken in three pairs, music then sfx: right after starting, after one
        // second and after stopping.
        seen.playing = {music.isPlaying(), sfx.isPlaying()};
        if (setup.heard) {
            // Music, the Metal one-shot and Die_Sound each hold a channel, so a one-shot does not
            // give way to its source's own clip.
            EXPECT_EQ(channelsPlaying(), 3);
        }
        app.seconds(1.0f);
        // Die_Sound has run out by now while the music loops, hence true and false in the second
        // pair.
        seen.playing.insert(seen.playing.end(), {music.isPlaying(), sfx.isPlaying()});
        music.stop();
        sfx.stop();
        seen.playing.insert(seen.playing.end(), {music.isPlaying(), sfx.isPlaying()});
        if (setup.heard) {
            // No frame has run since the stops, so stopping must free the channels at once.
            EXPECT_EQ(channelsPlaying(), 0);
        }
        // More frames give a muted system the chance to repeat its message; the count must not
        // grow.
        app.frames(2);
        EXPECT_EQ(logCount("no sound device"), setup.mutedLines);
    }
    // The app is already destroyed here; the play log is static and outlives it.
    for (auto& p : AudioLog::plays()) seen.plays.emplace_back(p.clip, p.volume, p.oneShot, p.loop);

    Observed expected;
    // Logged volume is source volume times one-shot scale: Metal gets 0.8 x 0.5 = 0.4, Die_Sound
    // the plain 0.8.
    expected.plays = {{"Sound/music", 0.5f, false, true},
                      {"Sound/Metal", 0.4f, true, false},
                      {"Sound/Die_Sound", 0.8f, false, false}};
    expected.playing = {true, true, true, false, false, false};
    EXPECT_EQ(seen, expected);
}

INSTANTIATE_TEST_SUITE_P(Audio, AudioBackEnds, ::testing::ValuesIn(kBackEnds),
                         [](const auto& info) { return testing_support::caseName(info.param.name); });

TEST(AudioDevice, SoundsFollowTheirSourceVolumeAndEndWithIt) {
    DeviceSetting setting(true, "dummy");
    testing_support::TestApp app;
    auto& music = app.world().createObject("Music").addComponent<AudioSource>();
    music.clip = "Sound/music";
    music.loop = true;
    music.play();
    ASSERT_TRUE(app.world().system<AudioSystem>()->hasDevice());
    music.playOneShot(AudioClip::load("Sound/music"), 0.5f);
    ASSERT_EQ(channelsPlaying(), 2);
    std::vector<int> volumes;
    // Collects the volumes of busy channels only. Passing -1 to Mix_Volume reads without changing,
    // and sorting keeps the test independent of which channel each sound was given.
    auto read = [&] {
        volumes.clear();
        for (int ch = 0; ch < MixerDevice::kChannels; ++ch)
            if (Mix_Playing(ch)) volumes.push_back(Mix_Volume(ch, -1));
        std::sort(volumes.begin(), volumes.end());
    };
    read();
    // Full volume is 128 in SDL_mixer, so the clip at 1.0 reads 128 and the one-shot at half scale
    // reads 64.
    EXPECT_EQ(volumes, (std::vector<int>{64, 128}));
    // The sound checkbox turns a source off while it plays: what plays follows at the end of the frame.
    music.volume = 0.0f;
    app.frames(1);
    read();
    // Two zeros, not an empty list: muted sounds keep their channels and go on playing.
    EXPECT_EQ(volumes, (std::vector<int>{0, 0}));
    music.volume = 1.0f;
    app.frames(1);
    read();
    // The one-shot returns to 64 and not 128, so its scale of 0.5 is kept apart from the source
    // volume.
    EXPECT_EQ(volumes, (std::vector<int>{64, 128}));
    // Unlike a volume change, disabling takes effect without waiting for a frame.
    music.object().setActive(false);
    EXPECT_EQ(channelsPlaying(), 0) << "a disabled source is silent";
}

TEST(AudioDevice, OnlyOneWorldHoldsTheDevice) {
    DeviceSetting setting(true, "dummy");
    testing_support::TestApp first;
    ASSERT_TRUE(first.world().ensureSystem<AudioSystem>().hasDevice());
    // Created while the first world still holds the device, which is what makes the opening fail.
    World second;
    EXPECT_FALSE(second.ensureSystem<AudioSystem>().hasDevice());
    EXPECT_EQ(logCount("no sound device (the sound device is already in use)"), 1);
}
