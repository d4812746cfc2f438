// The menus stand over the worn runner on the road: on every screen that shows it (start, settings, the
// scores, the best score, the shop, game over) and at every shape, the interface leaves it whole in sight
// and lit, drawn over by nothing but a light veil.
#include <algorithm>
#include <cmath>

#include "GameSceneFixture.h"
#include "ScreenShapeTable.h"
#include "engine/render/MeshFilter.h"
#include "engine/ui/Canvas.h"
#include "support/OffscreenShots.h"

namespace {

using namespace screenstest;
using testing_support::Picture;

const std::map<std::string, int32_t> kReturning = {{"NotFirstTime", 1}, {"ScoreMulti", 2}, {"SoundManager", 1},
                                                   {"MusicManager", 1}, {"highscore", 1234}, {"BankedCarrots", 250}};

// The runner is painted a colour nothing else has; a pixel of it stays that colour through a veil.
bool runnerColour(glm::vec3 c) {
    const float lo = std::min(c.r, c.b), hi = std::max(c.r, c.b);
    return lo > 0.12f && c.g < 0.35f * lo && hi - lo < 0.25f * hi;
}
float brightness(glm::vec3 c) { return (c.r + c.b) * 0.5f; }

class MenuBackdrop : public GameScene, public ::testing::WithParamInterface<Shape> {
protected:
    void SetUp() override { ASSERT_TRUE(shots.ok()) << shots.error(); }
    void start(const std::string& ads) {
        const Shape& s = GetParam();
        launch({.ads = ads, .stored = kReturning, .width = s.width, .height = s.height, .safeArea = s.safeArea, .dpi = s.dpi});
        seconds(2.5);  // the start panel's show, and the games service's greeting (and the loading's ad) come and gone
        ASSERT_EQ(shown(), std::vector<std::string>{"GameStartPanel"});
    }

    // What the player sees of the runner on the screen now: its pixels drawn without the interface, and
    // how many of them still show it, undimmed by more than 40 %, with the interface drawn over them.
    void check(const std::string& screen) {
        const Shape& s = GetParam();
        SCOPED_TRACE(std::string(s.name) + ": " + screen);
        for (auto* f : world().find("Bunny")->getComponentsInChildren<carrot::MeshFilter>(true)) f->color = glm::vec4(1, 0, 1, 1);
        const int k = std::max(1, std::min(s.width, s.height) / 180);  // a picture of about 180 px across its short side
        const int w = s.width / k, h = s.height / k;
        std::vector<carrot::Canvas*> drawn;  // the game's interface and any ad's: all of it counts
        for (auto* c : world().findComponents<carrot::Canvas>())
            if (c->enabled() && c->isRoot()) drawn.push_back(c);
        for (auto* c : drawn) c->setEnabled(false);
        const Picture bare = shots.shot(world(), dir.path, screen + "-bare", w, h);
        for (auto* c : drawn) c->setEnabled(true);
        const Picture menu = shots.shot(world(), dir.path, screen, w, h);
        ASSERT_EQ(bare.width, w);
        ASSERT_EQ(menu.width, w);
        int runner = 0, seen = 0, top = h, bottom = -1, left = w, right = -1;
        float lit = 0.0f;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const glm::vec3 b = bare.at(x, y);
                if (!runnerColour(b)) continue;
                ++runner;
                lit += brightness(b);
                top = std::min(top, y), bottom = std::max(bottom, y), left = std::min(left, x), right = std::max(right, x);
                const glm::vec3 m = menu.at(x, y);
                seen += runnerColour(m) && brightness(m) >= 0.6f * brightness(b);
            }
        ASSERT_GT(runner, w * h / 400) << "the runner is out of the view";
        EXPECT_TRUE(top > 0 && left > 0 && bottom < h - 1 && right < w - 1)
            << "the runner is cut by the screen's edge: rows " << top << "-" << bottom << ", columns " << left << "-" << right;
        EXPECT_GT(lit / static_cast<float>(runner), 0.6f) << "the runner stands in the dark";
        EXPECT_GE(seen, runner * 9 / 10) << "the interface hides " << runner - seen << " of the runner's " << runner
                                         << " pixels (" << (runner - seen) * 100 / runner << " %)";
    }
    void open(const char* op) {
        ASSERT_TRUE(press(op)) << op;
        seconds(0.8);  // the old panel's hide, the new one's show animation
    }
    void back() {
        carrot::Input::keyDown(carrot::Key::Escape);
        carrot::Input::keyUp(carrot::Key::Escape);
        seconds(1.0);
        ASSERT_EQ(shown(), std::vector<std::string>{"GameStartPanel"});
    }

    testing_support::OffscreenShots shots;
};

TEST_P(MenuBackdrop, EveryMenuLeavesTheRunnerInSight) {
    start("fill=0");
    check("start");

    open("SettingBtn");
    check("settings");
    back();

    open("LeaderbordBtn");
    check("scores");
    open("GPGLeaderboard");
    check("best score");
    back();

    // The shop tries each bunny and hat on the runner: the tallest and widest of them stay in sight too.
    open("ShopBtn");
    check("shop");
    for (int i = 1; i <= 4; ++i) {
        ASSERT_TRUE(press("ShopNext"));
        frames(2);
        check("shop, bunny " + std::to_string(i + 1));
    }
    open("ShopHats");
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(press("ShopNext"));
        frames(2);
        check("shop, hat " + std::to_string(i + 1));
    }
    back();

    startRun();
    die();
    ASSERT_TRUE(until([&] { return isShown(screens().GameOverPanel); }, 3.0));
    ASSERT_TRUE(until([&] { return cameraOn(screens().overCamera); }, 1.0)) << "the game-over camera";
    seconds(0.5);
    check("game over");
}

// With a rewarded video to be had, the revive offer comes, its camera looking on at the fallen runner
// past the offer and the banner.
TEST_P(MenuBackdrop, TheReviveOfferLeavesTheRunnerInSight) {
    start("latency=0.1,autoclose=0.5");
    startRun();
    die();
    ASSERT_TRUE(until([&] { return isShown(screens().RetrivePanel); }, 3.0)) << "a rewarded video is ready: the revive offer";
    ASSERT_TRUE(until([&] { return cameraOn(screens().retrievCamera); }, 1.0)) << "the revive camera";
    seconds(0.5);
    check("revive offer");
}

INSTANTIATE_TEST_SUITE_P(, MenuBackdrop, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& i) { return std::string(i.param.name); });

}  // namespace
