#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>

#include "engine/core/Content.h"
#include "engine/prefs/PrefStore.h"
#include "support/Picture.h"
#include "support/TestApp.h"

namespace fs = std::filesystem;
using carrot::Json;

namespace {

using testing_support::Picture;
using testing_support::readPng;

// How many distinct colours (to 1/16 a channel) and how much the brightness varies.
struct Variety {
    size_t colours = 0;
    float lumaSpread = 0.0f;
};
Variety variety(const Picture& p) {
    std::set<int> seen;
    double sum = 0, sum2 = 0;
    size_t n = 0;
    for (int y = 0; y < p.height; y += 3)
        for (int x = 0; x < p.width; x += 3) {
            glm::vec3 c = p.at(x, y);
            glm::ivec3 q(c * 15.99f);
            seen.insert(q.r * 256 + q.g * 16 + q.b);
            double l = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
            sum += l;
            sum2 += l * l;
            ++n;
        }
    double mean = sum / static_cast<double>(n);
    return {seen.size(), static_cast<float>(std::sqrt(std::max(0.0, sum2 / static_cast<double>(n) - mean * mean)))};
}

float meanDifference(const Picture& a, const Picture& b) {
    double d = 0;
    size_t n = 0;
    for (int y = 0; y < a.height; y += 2)
        for (int x = 0; x < a.width; x += 2, ++n) {
            glm::vec3 e = glm::abs(a.at(x, y) - b.at(x, y));
            d += (e.r + e.g + e.b) / 3.0f;
        }
    return static_cast<float>(d / static_cast<double>(n));
}

// The asphalt's colour as the road template gives it.
glm::vec3 asphaltColour() {
    std::ifstream in(fs::path(CARROT_SOURCE_DIR) / "content/templates/road/floor.json");
    Json floor = Json::parse(in);
    for (const Json& child : floor["children"])
        if (child.value("name", "") == "Asphalt")
            for (const Json& c : child["components"])
                if (c["type"] == "MeshFilter") return {c["color"][0].get<float>(), c["color"][1].get<float>(), c["color"][2].get<float>()};
    ADD_FAILURE() << "no Asphalt in the road template";
    return glm::vec3(-1.0f);
}

// The real program drawing headless on SDL's offscreen driver, as CI runs it.
class HeadlessScreenshot : public ::testing::Test {
protected:
    struct Shot {
        int status = -1;
        Picture picture;
        Json dump;
    };
    Shot take(const std::string& name, const std::string& script, const std::string& extra, double at) {
        fs::path png = dir.path / (name + ".png"), dump = dir.path / (name + ".json"), data = dir.path / (name + "-data");
        std::ofstream(dir.path / (name + ".jsonl")) << script;
        // A player who has had the first-run hints: the run is not held for them.
        fs::create_directories(data);
        carrot::PrefStore(data / carrot::PrefStore::kFileName).setInt("HintsShown", 1);
        std::string cmd = "SDL_VIDEODRIVER=offscreen " + std::string(CARROT_BINARY) + " --headless --seed 2 --data-dir " +
                          data.string() + " --script " + (dir.path / (name + ".jsonl")).string() + " --dump " +
                          dump.string() + " --screenshot " + png.string() + " --at " + std::to_string(at) + " " + extra +
                          " 2>" + (dir.path / (name + ".err")).string();
        Shot s;
        int r = std::system(cmd.c_str());
        s.status = WIFEXITED(r) ? WEXITSTATUS(r) : -1;
        s.picture = readPng(png);
        if (fs::exists(dump)) s.dump = Json::parse(std::ifstream(dump));
        // Kept in the build folder for a person to look at.
        std::error_code ec;
        fs::create_directories("screenshots", ec);
        fs::copy_file(png, fs::path("screenshots") / (name + ".png"), fs::copy_options::overwrite_existing, ec);
        return s;
    }
    static bool panelShown(const Json& dump, const char* panel) { return dump["panels"].value(panel, false); }

    testing_support::TempDir dir;
};

constexpr const char* kStart = "{\"t\":1.0,\"click\":\"GameStartBtn\"}\n";

TEST_F(HeadlessScreenshot, StartScreenRunAndGameOverAreDrawnAndDiffer) {
    Shot start = take("start-screen", "", "", 4.0);
    Shot run = take("run", kStart, "", 6.5);
    // No fill: no rewarded video is ready when the runner falls, so the game-over screen comes at once.
    Shot over = take("game-over", kStart, "--ads fill=0", 10.0);

    for (const Shot* s : {&start, &run, &over}) {
        ASSERT_EQ(s->status, 0);
        ASSERT_EQ(s->picture.width, 540);
        ASSERT_EQ(s->picture.height, 960);
        Variety v = variety(s->picture);
        EXPECT_GT(v.colours, 40u) << "not blank";
        EXPECT_GT(v.lumaSpread, 0.06f) << "not blank";
    }
    // What each picture shows, by the game's own account at that moment.
    EXPECT_TRUE(panelShown(start.dump, "GameStartPanel"));
    EXPECT_TRUE(run.dump["run"]["runBunny"].get<bool>());
    EXPECT_FALSE(run.dump["run"]["gamefailed"].get<bool>());
    EXPECT_GT(run.dump["objects"].value("Carrot_for_Game", 0), 0);
    EXPECT_TRUE(panelShown(over.dump, "GameOverPanel"));

    EXPECT_GT(meanDifference(start.picture, run.picture), 0.05f);
    EXPECT_GT(meanDifference(run.picture, over.picture), 0.05f);
    EXPECT_GT(meanDifference(start.picture, over.picture), 0.05f);
}

TEST_F(HeadlessScreenshot, TheRunShowsTheRoadsColourWhereTheRoadIs) {
    Shot run = take("run-road", kStart, "", 6.5);
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(run.picture.width, 540);
    glm::vec3 asphalt = asphaltColour();
    // The middle lane below the runner, between the lane lines, where the follow camera always has road.
    int onRoad = 0, samples = 0;
    for (int y = 800; y < 880; y += 8)
        for (int x = 240; x < 300; x += 6, ++samples) {
            glm::vec3 c = run.picture.at(x, y);
            // Lit from above, the road is as bright as its colour or a little brighter.
            if (glm::all(glm::greaterThan(c, asphalt - 0.04f)) && glm::all(glm::lessThan(c, asphalt * 1.15f + 0.04f)))
                ++onRoad;
        }
    EXPECT_GE(onRoad, samples * 9 / 10) << "of " << samples;
    // And the sky is not the road: the top middle above the horizon.
    glm::vec3 sky = run.picture.at(270, 4);
    EXPECT_GT(sky.b, asphalt.b + 0.3f);
}

// A copy of the game's content with the runner painted magenta, a colour nothing else in the game has,
// so that its pixels can be told from everything else's.
fs::path paintedContent(const fs::path& into) {
    fs::copy(fs::path(CARROT_SOURCE_DIR) / "content", into, fs::copy_options::recursive);
    fs::path model = into / "templates/runner/bunny_model.json";
    Json bunny = Json::parse(std::ifstream(model));
    std::function<void(Json&)> paint = [&](Json& o) {
        if (o.contains("components"))
            for (Json& c : o["components"])
                if (c.contains("color")) c["color"] = Json::array({1.0, 0.0, 1.0, 1.0});
        if (o.contains("children"))
            for (Json& child : o["children"]) paint(child);
    };
    paint(bunny);
    std::ofstream(model) << bunny.dump();
    return into;
}

// The mean column of the runner's pixels, and how many there are.
std::pair<double, int> runnerColumn(const Picture& p) {
    double sum = 0;
    int n = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            glm::vec3 c = p.at(x, y);
            if (c.r > 0.4f && c.b > 0.4f && c.g < 0.2f) {
                sum += x;
                ++n;
            }
        }
    return {n ? sum / n : -1.0, n};
}

TEST_F(HeadlessScreenshot, TheRunnerIsDrawnOnTheSideItWasSwipedTo) {
    const std::string content = paintedContent(dir.path / "painted").string();
    const std::string extra = "--seed 3 --content " + content;
    const char* start = "{\"t\":4.0,\"click\":\"GameStartBtn\"}\n";
    Shot right = take("swiped-right", std::string(start) + "{\"t\":8.0,\"swipe\":\"right\"}\n", extra, 9.0);
    Shot left = take("swiped-left", std::string(start) + "{\"t\":8.0,\"swipe\":\"left\"}\n", extra, 9.0);
    ASSERT_EQ(right.status, 0);
    ASSERT_EQ(left.status, 0);
    // The game moved it the way it was told...
    EXPECT_GT(right.dump["runner"]["targetx"].get<double>(), 0.5);
    EXPECT_LT(left.dump["runner"]["targetx"].get<double>(), -0.5);
    // ...and the picture shows it so.
    auto [rightX, rightCount] = runnerColumn(right.picture);
    auto [leftX, leftCount] = runnerColumn(left.picture);
    ASSERT_GT(rightCount, 500) << "the runner is in the picture";
    ASSERT_GT(leftCount, 500) << "the runner is in the picture";
    EXPECT_GT(rightX, leftX + 30.0) << "further right after the right swipe";
    EXPECT_GT(rightX, right.picture.width / 2.0) << "and right of the middle";
    EXPECT_LT(leftX, left.picture.width / 2.0) << "left of it after the left swipe";
}

// The offerwall network's test splash at launch: shown over the loading screen when the network fills it,
// and nothing at all when it does not, so the loading screen is seen.
TEST_F(HeadlessScreenshot, TheSplashCoversTheLoadingScreenOnlyWhenTheNetworkFillsIt) {
    const glm::vec3 splashYellow(0.9f, 0.75f, 0.15f);
    auto yellowPixels = [&](const Picture& p) {
        int n = 0;
        for (int y = 0; y < p.height; y += 4)
            for (int x = 0; x < p.width; x += 4) n += glm::all(glm::lessThan(glm::abs(p.at(x, y) - splashYellow), glm::vec3(0.08f)));
        return n;
    };
    Shot filled = take("launch-fill", "", "--ads fill=1", 0.3);
    Shot empty = take("launch-nofill", "", "--ads fill=0", 0.3);
    ASSERT_EQ(filled.status, 0);
    ASSERT_EQ(empty.status, 0);
    EXPECT_GT(yellowPixels(filled.picture), 2000) << "the splash is up";
    EXPECT_EQ(yellowPixels(empty.picture), 0) << "no splash without fill";
    auto luma = [](glm::vec3 c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; };
    EXPECT_GT(luma(empty.picture.at(10, 10)), 0.7f) << "the loading screen's light backdrop is seen";
    EXPECT_LT(luma(filled.picture.at(10, 10)), 0.3f) << "under the splash's dark backdrop";
    bool failed = false;
    for (const Json& e : empty.dump["ads"]) failed |= e.value("answer", "") == "splash failed";
    EXPECT_TRUE(failed) << "the network says why nothing showed";
}

TEST_F(HeadlessScreenshot, SizeSetsThePictureAndTheInterfaceScalesWithIt) {
    Shot small = take("start-small", "", "--size 270x480", 4.0);
    ASSERT_EQ(small.status, 0);
    EXPECT_EQ(small.picture.width, 270);
    EXPECT_EQ(small.picture.height, 480);
    Shot full = take("start-full", "", "", 4.0);
    ASSERT_EQ(full.status, 0);
    // The same picture at half the size: compare each small pixel with the middle of its 2x2 block.
    double d = 0;
    int n = 0;
    for (int y = 0; y < 480; y += 4)
        for (int x = 0; x < 270; x += 4, ++n) {
            glm::vec3 e = glm::abs(small.picture.at(x, y) - full.picture.at(x * 2 + 1, y * 2 + 1));
            d += (e.r + e.g + e.b) / 3.0f;
        }
    EXPECT_LT(d / n, 0.06);
}

TEST_F(HeadlessScreenshot, WithoutAnyVideoDriverTheRunFailsWithOneClearMessage) {
    fs::path err = dir.path / "err.txt";
    std::string cmd = "SDL_VIDEODRIVER=nonexistent " + std::string(CARROT_BINARY) + " --headless --seconds 1 --data-dir " +
                      (dir.path / "data").string() + " --screenshot " + (dir.path / "x.png").string() + " --at 0.5 2>" +
                      err.string();
    int r = std::system(cmd.c_str());
    EXPECT_EQ(WIFEXITED(r) ? WEXITSTATUS(r) : -1, 1);
    std::ifstream in(err);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("--screenshot: no video for offscreen drawing"), std::string::npos) << text;
    EXPECT_FALSE(fs::exists(dir.path / "x.png"));
}

// A time within the run always gives its picture, the first frame's below one frame; a time the run has no
// frame at is refused before it starts.
TEST_F(HeadlessScreenshot, EveryTimeInTheRunGivesAPictureAndOthersAreRefused) {
    struct Case {
        const char* what;
        double at;
        std::string extra;
        int status;
    };
    std::ofstream(dir.path / "short.jsonl") << "{\"recording\":1,\"seed\":2,\"fps\":60,\"ads\":\"\",\"screen\":[540,960]}\n"
                                            << "{\"frames\":30}\n";
    const Case cases[] = {
        {"at 0", 0.0, "", 0},
        {"below one frame", 0.004, "", 0},
        {"below one frame at 30 fps", 0.01, "--fps 30", 0},
        {"at 0 of a run of 0 s", 0.0, "--seconds 0", 2},
        {"within a replay", 0.5, "--replay " + (dir.path / "short.jsonl").string(), 0},
        {"past a replay's end", 2.0, "--replay " + (dir.path / "short.jsonl").string(), 2},
    };
    for (const Case& c : cases) {
        fs::path png = dir.path / "t.png", data = dir.path / "t-data";
        fs::remove(png);
        fs::remove_all(data);
        std::string cmd = "SDL_VIDEODRIVER=offscreen " + std::string(CARROT_BINARY) + " --headless --data-dir " +
                          data.string() + " --screenshot " + png.string() + " --at " + std::to_string(c.at) + " " +
                          c.extra + " 2>" + (dir.path / "t.err").string();
        int r = std::system(cmd.c_str());
        std::ifstream in(dir.path / "t.err");
        std::string err((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(WIFEXITED(r) ? WEXITSTATUS(r) : -1, c.status) << c.what << ": " << err;
        if (c.status == 0) {
            EXPECT_EQ(readPng(png).width, 540) << c.what << ": the picture is written";
        } else {
            EXPECT_NE(err.find("--at"), std::string::npos) << c.what << ": " << err;
            EXPECT_FALSE(fs::exists(data)) << c.what << ": refused before the run";
        }
    }
}

// A picture with nowhere to go is known before the run: nothing runs and the data folder is not made.
TEST_F(HeadlessScreenshot, AFileThatCannotBeWrittenIsRefusedBeforeTheRun) {
    fs::create_directories(dir.path / "folder");
    fs::path err = dir.path / "err.txt";
    for (const fs::path& target : {dir.path / "no/such/folder/x.png", dir.path / "folder"}) {
        std::string cmd = "SDL_VIDEODRIVER=offscreen " + std::string(CARROT_BINARY) + " --headless --data-dir " +
                          (dir.path / "data").string() + " --screenshot " + target.string() + " --at 0.5 2>" + err.string();
        int r = std::system(cmd.c_str());
        EXPECT_EQ(WIFEXITED(r) ? WEXITSTATUS(r) : -1, 2) << target;
        std::ifstream in(err);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        EXPECT_NE(text.find("carrot-lane: --screenshot " + target.string()), std::string::npos) << text;
        EXPECT_FALSE(fs::exists(dir.path / "data")) << target << ": nothing ran";
    }
}

// A font the game ships that is cut short or not a font at all is said once in the log, as a missing one
// is, and the game starts and draws: headless, and with a picture taken.
TEST_F(HeadlessScreenshot, AFontCutShortOrOfGarbageIsSaidAndTheGameStillDraws) {
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    const std::string font((std::istreambuf_iterator<char>(in)), {});
    const fs::path content = dir.path / "content";
    fs::copy(fs::path(CARROT_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
    fs::create_directories(content / "Font");
    const std::pair<const char*, std::string> cases[] = {
        {"cut at 20,000 bytes", font.substr(0, 20000)},
        {"cut at 1,000 bytes", font.substr(0, 1000)},
        {"garbage", std::string(50000, '\x11')},
    };
    for (auto& [what, bytes] : cases) {
        std::ofstream(content / "Font/DejaVuSans.ttf", std::ios::binary | std::ios::trunc) << bytes;
        const std::string said = "Font: cannot read " + (content / "Font/DejaVuSans.ttf").string();
        Shot shot = take("cut-font", kStart, "--content " + content.string(), 2.0);
        EXPECT_EQ(shot.status, 0) << what;
        EXPECT_EQ(shot.picture.width, 540) << what;
        ASSERT_TRUE(shot.dump.contains("log")) << what;
        int says = 0;
        for (auto& l : shot.dump["log"]) says += l.get<std::string>() == said;
        EXPECT_EQ(says, 1) << what << ": " << shot.dump["log"].dump();
        fs::path dump = dir.path / "plain.json";
        const std::string cmd = std::string(CARROT_BINARY) + " --headless --seconds 2 --seed 2 --content " + content.string() +
                                " --data-dir " + (dir.path / "plain-data").string() + " --dump " + dump.string() +
                                " 2>" + (dir.path / "plain.err").string();
        int r = std::system(cmd.c_str());
        EXPECT_EQ(WIFEXITED(r) ? WEXITSTATUS(r) : -1, 0) << what << ": headless";
        ASSERT_TRUE(fs::exists(dump)) << what;
        EXPECT_NE(Json::parse(std::ifstream(dump))["log"].dump().find(said), std::string::npos) << what;
    }
}

// A picture that cannot be written whole (a full disk) is said once and leaves no file behind: --screenshot
// then fails the run, and Space keeps the screenshot counter where it was.
TEST_F(HeadlessScreenshot, APictureThatCannotBeWrittenIsSaidAndLeavesNothing) {
    const fs::path small = dir.path / "small";
    fs::create_directories(small);
    if (std::system(("mount -t tmpfs -o size=1m carrot-full '" + small.string() + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "a small file system cannot be mounted here (it needs root)";
    struct Unmount {
        fs::path at;
        ~Unmount() { std::system(("umount -l '" + at.string() + "'").c_str()); }
    } unmount{small};
    const fs::path data = small / "data";
    fs::create_directories(data);
    carrot::PrefStore(data / carrot::PrefStore::kFileName).setInt("HintsShown", 1);
    {
        // Full but for a few pages: the store's small writes still go, a picture does not.
        std::ofstream filler(small / "filler", std::ios::binary);
        const std::string block(4096, 'f');
        while (filler.write(block.data(), block.size()) && filler.flush()) {
        }
    }
    fs::resize_file(small / "filler", fs::file_size(small / "filler") - 48 * 1024);
    auto files = [](const fs::path& in) {
        std::set<std::string> names;
        for (auto& e : fs::directory_iterator(in)) names.insert(e.path().filename().string());
        return names;
    };
    std::ofstream(dir.path / "space.jsonl") << "{\"t\":1.2,\"key\":\"space\"}\n";
    auto run = [&](const fs::path& png, const fs::path& dump) {
        const std::string cmd = "SDL_VIDEODRIVER=offscreen " + std::string(CARROT_BINARY) + " --headless --seed 2 --data-dir " +
                                data.string() + " --script " + (dir.path / "space.jsonl").string() + " --screenshot " +
                                png.string() + " --at 1.5 --dump " + dump.string() + " 2>" + (dir.path / "full.err").string();
        int r = std::system(cmd.c_str());
        return WIFEXITED(r) ? WEXITSTATUS(r) : -1;
    };
    // The asked-for picture onto the full disk: the run fails, and nothing is left there.
    EXPECT_EQ(run(small / "shot.png", dir.path / "full.json"), 1);
    std::ifstream in(dir.path / "full.err");
    const std::string err((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(err.find("--screenshot: cannot write " + (small / "shot.png").string()), std::string::npos) << err;
    EXPECT_EQ(files(small), (std::set<std::string>{"data", "filler"}));
    // Space with the data folder full: one line, no file, the counter as it was; the asked-for picture,
    // elsewhere, is written.
    const fs::path dump = dir.path / "space.json";
    EXPECT_EQ(run(dir.path / "elsewhere.png", dump), 0);
    EXPECT_EQ(readPng(dir.path / "elsewhere.png").width, 540);
    EXPECT_EQ(files(data), (std::set<std::string>{".lock", carrot::PrefStore::kFileName}));
    ASSERT_TRUE(fs::exists(dump));
    const Json j = Json::parse(std::ifstream(dump));
    int said = 0;
    for (auto& l : j["log"]) said += l.get<std::string>().find("screenshot: cannot write " + (data / "0.png").string()) == 0;
    EXPECT_EQ(said, 1) << j["log"].dump();
    EXPECT_EQ(j["prefs"].value("Capture", 0), 0) << "the number was not taken";
}

}  // namespace
