#include <stb_image_write.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <set>

#include "AudioFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Content.h"
#include "engine/core/Sprite.h"

using namespace carrot;
using audio_test::AudioTest;
using audio_test::logCount;

namespace {

// Every sound the game plays, shipped in content/Sound.
const char* const kGameSounds[] = {"Sound/Die_Sound", "Sound/coin_sound", "Sound/bonus",  "Sound/Plastic",
                                   "Sound/Cement",    "Sound/Metal",      "Sound/ButtonClick", "Sound/music"};

// Folders are made first because a stream does not create them. The stream is a temporary that
// closes at the end of the statement, so the file is complete on return.
void writeFile(const std::filesystem::path& p, const std::string& bytes) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

}  // namespace

// The effects are short WAVs; the music is a track of a minute and a half, shipped compressed.
TEST_F(AudioTest, EveryGameSoundLoadsAndIsShortAndDistinct) {
    std::set<std::string> contents;
    for (const char* path : kGameSounds) {
        SCOPED_TRACE(path);
        auto clip = AudioClip::load(path);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->path(), path);
        const bool music = std::string(path) == "Sound/music";
        EXPECT_EQ(clip->file().extension(), music ? ".ogg" : ".wav");
        EXPECT_GT(clip->duration(), music ? 90.0 : 0.01);
        EXPECT_LT(clip->duration(), music ? 180.0 : 1.0);
        EXPECT_LT(std::filesystem::file_size(clip->file()), (music ? 600u : 300u) * 1024u);
        std::ifstream in(clip->file(), std::ios::binary);
        contents.insert(std::string(std::istreambuf_iterator<char>(in), {}));
    }
    EXPECT_EQ(contents.size(), std::size(kGameSounds)) << "each sound is its own";
    EXPECT_TRUE(Log::lines().empty());
}

TEST_F(AudioTest, SoundsAreLoadedOnceAndShared) {
    // Stays held during the comparisons, so its address cannot be reused for another clip.
    auto a = AudioClip::load("Sound/Die_Sound");
    auto b = AudioClip::load("Sound/Die_Sound");
    ASSERT_TRUE(a);
    EXPECT_EQ(a.get(), b.get());
    EXPECT_NE(a.get(), AudioClip::load("Sound/Metal").get());
}

TEST_F(AudioTest, WavIsPreferredAndOggIsFound) {
    Content::setRoot(app.dir.path / "content");
    audio_test::writeWav(app.dir.path / "content/Sound/both.wav", 0.25);
    // Not a valid stream: had the .ogg been chosen, the load would fail instead of giving a clip.
    writeFile(app.dir.path / "content/Sound/both.ogg", "not read");
    auto both = AudioClip::load("Sound/both");
    ASSERT_TRUE(both);
    EXPECT_EQ(both->file().extension(), ".wav");

    // An .ogg is looked for when there is no .wav; this one is no Ogg Vorbis stream.
    writeFile(app.dir.path / "content/Sound/only.ogg", "OggS but not really");
    EXPECT_EQ(AudioClip::load("Sound/only"), nullptr);
    // "Not readable" in place of "not found" shows that the .ogg was located and then refused by
    // its content.
    EXPECT_EQ(logCount("resource not readable: Sound/only"), 1);
    EXPECT_EQ(logCount("only.ogg"), 1) << "the line names the file it tried";
}

TEST_F(AudioTest, MissingOrBrokenResourceIsSaidOnceAndYieldsNone) {
    Content::setRoot(app.dir.path / "content");
    writeFile(app.dir.path / "content/Sound/broken.wav", "RIFF....WAVE garbage");
    writeFile(app.dir.path / "content/Btn/broken.png", "\x89PNG garbage");
    // Checked before a decoder reads it: a huge file, a FIFO, and a link out of the content folder.
    writeFile(app.dir.path / "content/Sound/huge.wav", "");
    std::filesystem::resize_file(app.dir.path / "content/Sound/huge.wav", 65u << 20);
    ASSERT_EQ(::mkfifo((app.dir.path / "content/Sound/fifo.wav").c_str(), 0644), 0);
    audio_test::writeWav(app.dir.path / "elsewhere/out.wav", 0.1);
    std::filesystem::create_symlink(app.dir.path / "elsewhere/out.wav", app.dir.path / "content/Sound/out.wav");
    // Pictures that decode into far more than their files take: their size is read before decoding.
    const std::vector<uint8_t> grey(4097u * 4097u, 200);
    ASSERT_TRUE(stbi_write_png((app.dir.path / "content/Btn/many.png").c_str(), 4097, 4097, 1, grey.data(), 4097));
    ASSERT_TRUE(stbi_write_png((app.dir.path / "content/Btn/wide.png").c_str(), 8193, 1, 1, grey.data(), 8193));
    audio_test::writeWav(app.dir.path / "content/Sound/slow.wav", 0.1, 4000);
    struct Case {
        const char* path;
        bool sprite;
        const char* line;
    };
    const Case cases[] = {
        {"Sound/x", false, "resource not found: Sound/x"},
        {"Sound/broken", false, "resource not readable: Sound/broken"},
        {"Btn/none", true, "resource not found: Btn/none"},
        {"Btn/broken", true, "resource not readable: Btn/broken"},
        {"Btn/many", true, "4097x4097 pixels, more than 16777216"},
        {"Btn/wide", true, "8193x1 pixels"},
        {"Sound/slow", false, "a sample rate of 4000 Hz, below 8000 Hz"},
        {"", false, "resource not found: "},
        {"Sound/huge", false, "larger than 64 MiB"},
        {"Sound/fifo", false, "resource not found: Sound/fifo"},
        {"Sound/out", false, "resource not found: Sound/out"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.path);
        Log::clear();
        for (int i = 0; i < 3; ++i) {
            if (c.sprite) EXPECT_EQ(Resources::loadSprite(c.path), nullptr);
            else EXPECT_EQ(AudioClip::load(c.path), nullptr);
        }
        EXPECT_EQ(Log::lines().size(), 1u);
        EXPECT_EQ(logCount(c.line), 1);
    }
    // A sprite and a sound of the same path are different resources.
    audio_test::writeWav(app.dir.path / "content/Sound/x.wav", 0.1);
    Log::clear();
    EXPECT_EQ(Resources::loadSprite("Sound/x"), nullptr);
    EXPECT_EQ(logCount("resource not found: Sound/x"), 1);
}

TEST_F(AudioTest, SpriteIsDecodedToRgba) {
    Content::setRoot(app.dir.path / "content");
    std::filesystem::create_directories(app.dir.path / "content/Btn");
    // 3 x 2, distinct pixels; one picture with alpha and the same one without.
    const uint8_t rgba[] = {255, 0,   0,   255, 0,  255, 0,  128, 0,  0,  255, 0,
                            10,  20,  30,  40,  50, 60,  70, 80,  90, 100, 110, 120};
    uint8_t rgb[18];
    // Copies the three colour bytes of each of the 6 pixels and leaves out alpha: 6 x 3 = 18
    // bytes.
    for (int i = 0; i < 6; ++i)
        for (int k = 0; k < 3; ++k) rgb[i * 3 + k] = rgba[i * 4 + k];
    // The last argument is the length of a row in bytes, 3 x 4 = 12 here and 3 x 3 = 9 for the
    // picture without alpha.
    ASSERT_TRUE(stbi_write_png((app.dir.path / "content/Btn/rgba.png").c_str(), 3, 2, 4, rgba, 3 * 4));
    ASSERT_TRUE(stbi_write_png((app.dir.path / "content/Btn/rgb.png").c_str(), 3, 2, 3, rgb, 3 * 3));

    auto s = Resources::loadSprite("Btn/rgba");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->path, "Btn/rgba");
    EXPECT_EQ(s->width, 3);
    EXPECT_EQ(s->height, 2);
    // Compared byte for byte, so colours must not be multiplied by alpha: the pixel 10, 20, 30
    // with alpha 40 comes back unchanged. Rows keep their order too.
    EXPECT_EQ(s->pixels, std::vector<uint8_t>(std::begin(rgba), std::end(rgba)));
    EXPECT_EQ(Resources::loadSprite("Btn/rgba").get(), s.get());

    auto opaque = Resources::loadSprite("Btn/rgb");
    ASSERT_TRUE(opaque);
    // Three channels in the file still become four in memory: 3 x 2 x 4 = 24 bytes.
    ASSERT_EQ(opaque->pixels.size(), 24u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(opaque->pixels[i * 4 + 0], rgba[i * 4 + 0]);
        EXPECT_EQ(opaque->pixels[i * 4 + 2], rgba[i * 4 + 2]);
        EXPECT_EQ(opaque->pixels[i * 4 + 3], 255) << "a picture without alpha is opaque";
    }
    EXPECT_TRUE(Log::lines().empty());
}

TEST_F(AudioTest, ChangingTheContentFolderForgetsWhatWasLoaded) {
    auto shipped = AudioClip::load("Sound/Metal");
    ASSERT_TRUE(shipped);
    // The first clip is still held and is used after the switch: forgetting drops the cache's
    // entry, not a clip that a caller owns.
    Content::setRoot(app.dir.path / "content");
    audio_test::writeWav(app.dir.path / "content/Sound/Metal.wav", 2.0);
    auto other = AudioClip::load("Sound/Metal");
    ASSERT_TRUE(other);
    // The shipped Metal lasts under a second, so 2 s proves that the new file was read.
    EXPECT_NEAR(other->duration(), 2.0, 1e-3);
    EXPECT_NE(other->file(), shipped->file());
}

namespace {

// A kind of resource that core knows nothing of, as a subsystem would add one.
struct Note {
    std::string text;
};
// Counts calls of the reader, which is how the test tells a fresh read from a cached answer.
int noteReads = 0;
// Shows what a reader has to do: return the object, or null with the reason in error, which the
// loader then puts in the log. An empty file stands for a broken one here.
std::shared_ptr<Note> readNote(const std::string&, const std::filesystem::path& file, std::string& error) {
    ++noteReads;
    std::ifstream in(file, std::ios::binary);
    auto n = std::make_shared<Note>(Note{std::string(std::istreambuf_iterator<char>(in), {})});
    if (!n->text.empty()) return n;
    error = "an empty note";
    return nullptr;
}

}  // namespace

TEST_F(AudioTest, AKindOfItsOwnIsReadOnceByItsOwnReader) {
    Content::setRoot(app.dir.path / "content");
    writeFile(app.dir.path / "content/Notes/hello.txt", "hello");
    writeFile(app.dir.path / "content/Notes/empty.txt", "");
    audio_test::writeWav(app.dir.path / "content/Notes/hello.wav", 0.1);
    // The counter is global to this file and keeps its value if the test is repeated in one
    // process.
    noteReads = 0;
    auto a = Resources::load<Note>("Notes/hello", {".txt"}, readNote);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->text, "hello");
    // Same object and no further read: the cache answered the second request.
    EXPECT_EQ(Resources::load<Note>("Notes/hello", {".txt"}, readNote).get(), a.get());
    EXPECT_EQ(noteReads, 1);
    auto clip = AudioClip::load("Notes/hello");
    ASSERT_TRUE(clip) << "a sound of the same path is another resource";
    EXPECT_EQ(clip->file().extension(), ".wav");

    for (int i = 0; i < 2; ++i) EXPECT_EQ(Resources::load<Note>("Notes/empty", {".txt"}, readNote), nullptr);
    // One read for hello and one for empty; the second try at empty is answered by the remembered
    // refusal.
    EXPECT_EQ(noteReads, 2) << "a file that is not one is read once";
    EXPECT_EQ(logCount("resource not readable: Notes/empty"), 1);
    EXPECT_EQ(logCount("an empty note"), 1);
}
