/*
 * Checks that the stored sound and music settings become source volumes when a scene starts, and
 * that the static sfxManager follows the scene in force. A helper builds the two audio sources and
 * runs one frame, after which the tests read volumes, playback and stored keys. The first two
 * tests make a new app for each pass, while the last keeps the fixture's app and swaps scenes in
 * it. Stored values have to be set before the scene is built, since that single frame applies
 * them.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/audio/AudioClip.h"
#include "engine/prefs/PrefStore.h"
#include "game/RunFixture.h"

namespace {

namespace Prefs = carrot::Prefs;
using game::AudioMangaer;

class Levels : public gametest::RunFixture {
protected:
    // Plain pointers to components owned by the app's world, so they are good only while that app
    // and its scene last.
    struct Scene {
        carrot::AudioSource* sfx = nullptr;
        carrot::AudioSource* music = nullptr;
    };
    // The audio object of the game scene: its own source for effects, a separate music source.
    Scene audioScene(testing_support::TestApp& a, bool writerFirst) {
        carrot::World& w = a.world();
        // Creating the writer before or after the audio object is what varies the start order;
        // both are in place before the one frame below.
        if (writerFirst) w.createObject("Canvas").addComponent<gametest::FirstStartWriter>();
        carrot::Object& musicObject = w.createObject("Music");
        Scene s;
        s.music = &musicObject.addComponent<carrot::AudioSource>();
        s.music->clip = "Sound/music";
        s.music->loop = true;
        carrot::Object& o = w.createObject("AudioManager");
        w.beginBuild();
        s.sfx = &o.addComponent<carrot::AudioSource>();
        // The music reference is set before endBuild, so the component already has it when the
        // build closes.
        o.addComponent<AudioMangaer>().musicManager = carrot::Ref<carrot::AudioSource>(s.music);
        w.endBuild();
        if (!writerFirst) w.createObject("Canvas").addComponent<gametest::FirstStartWriter>();
        a.frames(1);
        return s;
    }
};

TEST_F(Levels, FirstLaunchPlaysAtFullVolumeWhicheverStartsFirst) {
    for (bool writerFirst : {true, false}) {
        SCOPED_TRACE(writerFirst ? "first-start values written first" : "levels applied first");
        // sfxManager is static and would otherwise carry over from the pass before.
        gametest::resetRunStatics();
        testing_support::TestApp fresh;
        Scene s = audioScene(fresh, writerFirst);
        EXPECT_EQ(AudioMangaer::sfxManager.get(), s.sfx);
        EXPECT_FLOAT_EQ(s.sfx->volume, 1.0f);
        EXPECT_FLOAT_EQ(s.music->volume, 1.0f);
        EXPECT_TRUE(s.music->isPlaying());
        EXPECT_EQ(Prefs::getInt("NotFirstTime"), 1);
        EXPECT_EQ(Prefs::getInt("ScoreMulti"), 2);
        EXPECT_EQ(Prefs::getInt("SoundManager"), 1);
        EXPECT_EQ(Prefs::getInt("MusicManager"), 1);
        // Asking has() tells a key that was never written from one stored as zero.
        for (const char* untouched : {"highscore", "GPGS", "Capture"}) EXPECT_FALSE(fresh->prefs().has(untouched));
    }
}

TEST_F(Levels, StoredLevelsApplyAtSceneStart) {
    struct Case {
        // An empty optional leaves its key unstored. With NotFirstTime at 1 the writer adds no
        // defaults, so the last case ends at volume 0, unlike a first launch, which ends at 1.
        std::optional<int> sound, music;
        float sfxVolume, musicVolume;
    };
    const Case cases[] = {
        {1, 1, 1.0f, 1.0f},
        {0, 1, 0.0f, 1.0f},
        {1, 0, 1.0f, 0.0f},
        {0, 0, 0.0f, 0.0f},
        {2, -1, 0.0f, 0.0f},  // only 1 counts as on
        {std::nullopt, std::nullopt, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        // 99 only marks an unstored key in the failure message.
        SCOPED_TRACE(testing::Message() << "sound " << c.sound.value_or(99) << " music " << c.music.value_or(99));
        gametest::resetRunStatics();
        testing_support::TestApp a;
        Prefs::setInt("NotFirstTime", 1);
        if (c.sound) Prefs::setInt("SoundManager", *c.sound);
        if (c.music) Prefs::setInt("MusicManager", *c.music);
        Scene s = audioScene(a, true);
        EXPECT_FLOAT_EQ(s.sfx->volume, c.sfxVolume);
        EXPECT_FLOAT_EQ(s.music->volume, c.musicVolume);
        EXPECT_TRUE(s.music->isPlaying()) << "silent music still plays, so switching it on is heard at once";
    }
}

TEST_F(Levels, EffectsArePlayedOnTheSourceOfTheCurrentScene) {
    Prefs::setInt("NotFirstTime", 1);
    Prefs::setInt("SoundManager", 1);
    Scene first = audioScene(app, true);
    ASSERT_EQ(AudioMangaer::sfxManager.get(), first.sfx);
    AudioMangaer::sfxManager->playOneShot(carrot::AudioClip::load("Sound/bonus"));
    EXPECT_EQ(playsOf("Sound/bonus"), 1);

    // An empty scene ends the first one, so first.sfx must not be used from here on.
    app.loadSceneJson(R"({"objects": []})");
    app.frames(1);
    EXPECT_EQ(AudioMangaer::sfxManager.get(), nullptr) << "none once its scene has ended";

    // Here the music source is given by its object's name, and the effects source sits beside
    // AudioMangaer on the same object.
    app.loadSceneJson(R"({"objects": [
        {"name": "Music", "components": [{"type": "AudioSource", "clip": "Sound/music"}]},
        {"name": "AudioManager", "components": [{"type": "AudioSource"},
                                                 {"type": "AudioMangaer", "musicManager": "Music"}]}]})");
    app.frames(1);
    carrot::Object* o = world().find("AudioManager");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(AudioMangaer::sfxManager.get(), o->getComponent<carrot::AudioSource>()) << "re-pointed at the new scene";
    EXPECT_TRUE(world().find("Music")->getComponent<carrot::AudioSource>()->isPlaying())
        << "the music starts again with the scene";
}

}  // namespace
