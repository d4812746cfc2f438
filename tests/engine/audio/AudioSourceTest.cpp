#include <cmath>
#include <limits>

#include "AudioFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Content.h"
#include "engine/core/World.h"

using namespace carrot;
using audio_test::AudioTest;
using audio_test::logCount;

namespace {

struct ClampCase {
    float given;
    float expected;
};
// Covers both bounds, values beyond them and NaN. NaN compares false with everything, so a clamp
// made of plain comparisons could let it through; it has to become 0.
const ClampCase kClamp[] = {{-1.0f, 0.0f}, {0.0f, 0.0f}, {0.25f, 0.25f}, {1.0f, 1.0f},
                            {3.0f, 1.0f},  {std::numeric_limits<float>::quiet_NaN(), 0.0f}};

}  // namespace

TEST_F(AudioTest, VolumeIsClampedWhenAssignedAndWhenReadFromData) {
    for (auto c : kClamp) {
        SCOPED_TRACE(c.given);
        AudioSource& s = speaker();
        s.volume = c.given;
        // Read back with no frame in between: the clamp belongs to the assignment and not to a
        // later update.
        EXPECT_EQ(static_cast<float>(s.volume), c.expected);
    }
    // Numbers out of range in scene data are clamped without an error, 3 to 1 and -0.5 to 0,
    // whereas a value of the wrong type is refused.
    app.loadSceneJson(R"({"objects": [
        {"name": "Loud", "components": [{"type": "AudioSource", "volume": 3}]},
        {"name": "Negative", "components": [{"type": "AudioSource", "volume": -0.5}]}]})");
    EXPECT_EQ(static_cast<float>(app.world().find("Loud")->getComponent<AudioSource>()->volume), 1.0f);
    EXPECT_EQ(static_cast<float>(app.world().find("Negative")->getComponent<AudioSource>()->volume), 0.0f);
}

TEST_F(AudioTest, OneShotRecordsClipAndVolumeTimesScale) {
    struct Case {
        float volume, scale, heard;
    };
    // The product is clamped as well: 0.8 x 2.0 = 1.6 is logged as 1, and 1.0 x -1.0 as 0. A
    // volume of 0 still counts as a play and leaves an entry.
    const Case cases[] = {{1.0f, 1.0f, 1.0f}, {0.5f, 0.5f, 0.25f}, {0.8f, 2.0f, 1.0f}, {0.0f, 1.0f, 0.0f},
                          {1.0f, -1.0f, 0.0f}};
    AudioSource& s = speaker();
    auto coin = AudioClip::load("Sound/coin_sound");
    ASSERT_TRUE(coin);
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << c.volume << " x " << c.scale);
        // Emptied for each case, so that entry 0 is the play of this case.
        AudioLog::clear();
        s.volume = c.volume;
        s.playOneShot(coin, c.scale);
        ASSERT_EQ(AudioLog::plays().size(), 1u);
        const AudioPlay& p = AudioLog::plays()[0];
        EXPECT_EQ(p.clip, "Sound/coin_sound");
        EXPECT_FLOAT_EQ(p.volume, c.heard);
        EXPECT_TRUE(p.oneShot);
        EXPECT_FALSE(p.loop);
        EXPECT_FALSE(s.isPlaying()) << "a one-shot is not the source's clip";
    }
    AudioLog::clear();
    // A null clip is accepted and ignored, as game code may pass on the result of a failed load.
    s.playOneShot(nullptr);
    EXPECT_TRUE(AudioLog::plays().empty());
}

TEST_F(AudioTest, ClipPlaysForItsLengthAndStopEndsIt) {
    // A clip of 0.5 s in a content folder of the test's own.
    audio_test::writeWav(app.dir.path / "content/Sound/half.wav", 0.5);
    // The root has to change before the load, or the name would be looked up in the shipped
    // content.
    Content::setRoot(app.dir.path / "content");
    auto clip = AudioClip::load("Sound/half");
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->duration(), 0.5, 1e-3);

    AudioSource& s = speaker();
    s.clip = "Sound/half";
    // Assigning a clip does not start it.
    EXPECT_FALSE(s.isPlaying());
    s.play();
    EXPECT_TRUE(s.isPlaying());
    app.seconds(0.4f);
    EXPECT_TRUE(s.isPlaying());
    // 0.4 + 0.2 = 0.6 s of app time, past the clip's 0.5 s.
    app.seconds(0.2f);
    EXPECT_FALSE(s.isPlaying()) << "a clip that is not looped ends by itself";

    s.play();
    app.seconds(0.4f);
    s.play();  // starts again from the beginning
    app.seconds(0.4f);
    // 0.8 s after the second start but only 0.4 s after the third; without a restart the clip
    // would have ended.
    EXPECT_TRUE(s.isPlaying());
    s.stop();
    EXPECT_FALSE(s.isPlaying());

    // The restart is logged as a play of its own, which makes three; stop adds nothing.
    ASSERT_EQ(AudioLog::plays().size(), 3u);
    for (auto& p : AudioLog::plays()) {
        EXPECT_EQ(p.clip, "Sound/half");
        EXPECT_FALSE(p.oneShot);
        EXPECT_FALSE(p.loop);
    }
    // 0.6 s of app time lie between these two starts.
    EXPECT_LT(AudioLog::plays()[0].time, AudioLog::plays()[1].time);
}

TEST_F(AudioTest, LoopedClipPlaysUntilStopped) {
    AudioSource& s = speaker();
    s.clip = "Sound/music";
    s.loop = true;
    s.volume = 0.5f;
    s.play();
    app.seconds(20.0f);  // several times the loop's length
    EXPECT_TRUE(s.isPlaying());
    s.stop();
    EXPECT_FALSE(s.isPlaying());
    // Passing the end of the loop is not a new play.
    ASSERT_EQ(AudioLog::plays().size(), 1u);
    EXPECT_TRUE(AudioLog::plays()[0].loop);
    EXPECT_FLOAT_EQ(AudioLog::plays()[0].volume, 0.5f);
}

TEST_F(AudioTest, DisabledSourcePlaysNothingAndDisablingSilencesIt) {
    AudioSource& s = speaker();
    s.clip = "Sound/music";
    s.loop = true;
    s.play();
    ASSERT_TRUE(s.isPlaying());
    s.object().setActive(false);
    EXPECT_FALSE(s.isPlaying());
    // Removes the entry of the play above, so that an empty log proves the next two calls were
    // ignored.
    AudioLog::clear();
    s.play();
    s.playOneShot(AudioClip::load("Sound/bonus"));
    EXPECT_TRUE(AudioLog::plays().empty());
    // The loop that was cut off does not resume when the object comes back.
    s.object().setActive(true);
    EXPECT_FALSE(s.isPlaying()) << "only playOnAwake plays on enabling";
    // Here the object stays active and only the component is disabled; play is ignored all the
    // same.
    s.setEnabled(false);
    s.play();
    EXPECT_TRUE(AudioLog::plays().empty());
}

TEST_F(AudioTest, SourceIsReadFromDataAndPlaysOnAwakeOnlyWhenAsked) {
    app.loadSceneJson(R"({"objects": [
        {"name": "Music", "components": [
            {"type": "AudioSource", "volume": 0.25, "clip": "Sound/music", "loop": true, "playOnAwake": true}]},
        {"name": "Sfx", "components": [{"type": "AudioSource", "clip": "Sound/bonus"}]}]})");
    auto* music = app.world().find("Music")->getComponent<AudioSource>();
    auto* sfx = app.world().find("Sfx")->getComponent<AudioSource>();
    ASSERT_TRUE(music && sfx);
    EXPECT_FLOAT_EQ(music->volume, 0.25f);
    EXPECT_EQ(music->clip, "Sound/music");
    EXPECT_TRUE(music->loop);
    EXPECT_TRUE(music->playOnAwake);
    // Already playing when loadSceneJson returns, with no frame run in between.
    EXPECT_TRUE(music->isPlaying());
    // Sfx leaves these fields out of its data, so the checks pin the defaults: volume 1, no loop,
    // no play on awake.
    EXPECT_FLOAT_EQ(sfx->volume, 1.0f);
    EXPECT_FALSE(sfx->loop);
    EXPECT_FALSE(sfx->playOnAwake);
    EXPECT_FALSE(sfx->isPlaying());
    ASSERT_EQ(AudioLog::plays().size(), 1u);
    EXPECT_EQ(AudioLog::plays()[0].clip, "Sound/music");
    EXPECT_FLOAT_EQ(AudioLog::plays()[0].volume, 0.25f);

    // A field of the wrong type is a data error naming the field.
    try {
        // The number 1 is not taken for true. The error names the field with its component type,
        // and the object that holds it.
        app.loadSceneJson(R"({"objects": [{"name": "Bad", "components": [{"type": "AudioSource", "loop": 1}]}]})");
        FAIL() << "no data error";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.field, "AudioSource.loop");
        EXPECT_EQ(e.object, "Bad");
    }
}

TEST_F(AudioTest, MissingClipIsSaidOnceAndPlaysNothing) {
    AudioSource& s = speaker();
    s.clip = "Sound/x";
    s.play();
    // The second play meets the same missing path, yet the log line must stay single.
    s.play();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(AudioLog::plays().empty());
    EXPECT_EQ(logCount("resource not found: Sound/x"), 1);
    // The source plays again once it is given a clip that exists.
    s.clip = "Sound/bonus";
    s.play();
    EXPECT_TRUE(s.isPlaying());
    ASSERT_EQ(AudioLog::plays().size(), 1u);
    EXPECT_EQ(AudioLog::plays()[0].clip, "Sound/bonus");
}

TEST_F(AudioTest, LogKeepsTheMostRecentPlaysAndDumpsThem) {
    AudioSource& s = speaker();
    auto click = AudioClip::load("Sound/ButtonClick");
    ASSERT_TRUE(click);
    // Ten plays more than the log keeps, so some must be dropped.
    size_t total = AudioLog::kKept + 10;
    // Scales alternate between 0 and 1, which lets the volume of the last entry show that the
    // newest play was kept.
    for (size_t i = 0; i < total; ++i) s.playOneShot(click, static_cast<float>(i % 2));
    // Only an upper bound is checked, which leaves the log free to drop several entries at a time;
    // the next check makes sure that kept and dropped plays add up to the total.
    EXPECT_LE(AudioLog::plays().size(), AudioLog::kKept);
    EXPECT_EQ(AudioLog::plays().size() + AudioLog::dropped(), total);
    EXPECT_FLOAT_EQ(AudioLog::plays().back().volume, static_cast<float>((total - 1) % 2));

    Json j = AudioLog::toJson();
    ASSERT_EQ(j["plays"].size(), AudioLog::plays().size());
    EXPECT_EQ(j["dropped"], AudioLog::dropped());
    EXPECT_EQ(j["plays"][0]["clip"], "Sound/ButtonClick");
    EXPECT_EQ(j["plays"][0]["oneShot"], true);
    EXPECT_EQ(j["plays"][0]["loop"], false);
    EXPECT_TRUE(j["plays"][0].contains("volume"));
    EXPECT_TRUE(j["plays"][0].contains("time"));
}

TEST_F(AudioTest, HarnessDumpListsThePlaysInOrder) {
    AudioSource& music = speaker("Music");
    music.clip = "Sound/music";
    music.loop = true;
    music.volume = 0.4f;
    music.play();
    app.frames(3);
    AudioSource& sfx = speaker("Sfx");
    sfx.volume = 0.5f;
    sfx.playOneShot(AudioClip::load("Sound/coin_sound"));

    Json audio = app->harness().dump()["audio"];
    ASSERT_EQ(audio["plays"].size(), 2u);
    EXPECT_EQ(audio["plays"][0]["clip"], "Sound/music");
    EXPECT_FLOAT_EQ(audio["plays"][0]["volume"].get<float>(), 0.4f);
    EXPECT_EQ(audio["plays"][0]["loop"], true);
    EXPECT_EQ(audio["plays"][1]["clip"], "Sound/coin_sound");
    EXPECT_FLOAT_EQ(audio["plays"][1]["volume"].get<float>(), 0.5f);
    EXPECT_EQ(audio["plays"][1]["oneShot"], true);
    EXPECT_GT(audio["plays"][1]["time"].get<double>(), audio["plays"][0]["time"].get<double>());
    EXPECT_EQ(audio["dropped"], 0);
}
