// Every screen of the game on phones, tablets and desktops of many shapes: the layout the dump reports
// obeys the rules a player's thumb and eye need, and the back key means the same on every shape.
#include <algorithm>
#include <array>
#include <optional>
#include <set>

#include "GameSceneFixture.h"
#include "ScreenShapeTable.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

namespace {

using namespace screenstest;
using carrot::Json;
using carrot::ScreenRect;
using game::gamemanager;

const std::map<std::string, int32_t> kReturning = {{"NotFirstTime", 1}, {"ScoreMulti", 2}, {"SoundManager", 1},
                                                   {"MusicManager", 1}};
constexpr int32_t kBanked = 250;  // enough for a cap, not for the dearer bunnies

// Reads the dump's four numbers in the order min x, min y, max x, max y.
ScreenRect rectOf(const Json& j) { return {{j[0].get<float>(), j[1].get<float>()}, {j[2].get<float>(), j[3].get<float>()}}; }

// Shared edges count as inside, and each side may stick out by up to half a pixel. Calling it both
// ways round therefore tests that two rectangles are equal within that slack.
bool inside(const ScreenRect& inner, const ScreenRect& outer) {
    const float slack = 0.5f;  // float rounding of the layout, well under a pixel
    return inner.min.x >= outer.min.x - slack && inner.min.y >= outer.min.y - slack && inner.max.x <= outer.max.x + slack &&
           inner.max.y <= outer.max.y + slack;
}

bool overlap(const ScreenRect& a, const ScreenRect& b) {
    const float slack = 0.5f;
    return a.min.x < b.max.x - slack && b.min.x < a.max.x - slack && a.min.y < b.max.y - slack && b.min.y < a.max.y - slack;
}

std::string str(const ScreenRect& r) {
    return "[" + std::to_string(r.min.x) + ", " + std::to_string(r.min.y) + ", " + std::to_string(r.max.x) + ", " +
           std::to_string(r.max.y) + "]";
}

// No frame runs between the two events, so the caller has to step the app afterwards to see what
// the key did.
void escape() {
    carrot::Input::keyDown(carrot::Key::Escape);
    carrot::Input::keyUp(carrot::Key::Escape);
}

class ScreenShapes : public GameScene, public ::testing::WithParamInterface<Shape> {
protected:
    void SetUp() override {
        const Shape& s = GetParam();
        std::map<std::string, int32_t> stored = kReturning;
        stored["BankedCarrots"] = kBanked;
        launch({.ads = "latency=0.5,autoclose=2", .stored = stored, .width = s.width, .height = s.height,
                .safeArea = s.safeArea, .dpi = s.dpi});
    }

    // Finds the full-screen sandbox page by its backdrop's name, or gives null when none is up.
    // The world owns the object, so look it up again after stepping frames instead of keeping the
    // pointer.
    carrot::Object* sandboxScreen() {
        for (auto& o : world().objects())
            if (!o->destroyed() && o->activeInHierarchy() && o->name == "Sandbox backdrop") return o.get();
        return nullptr;
    }
    // A test ad or a games-service screen over the game: checked as a screen of its own, then closed
    // by itself (its autoclose) or by its close button.
    void throughSandboxScreen(const std::string& what) {
        // No screen is a valid outcome here, because an ad may already have closed. Where a screen
        // has to appear, the caller asserts that before calling.
        if (!sandboxScreen()) return;
        frames(2);
        check(what, {});
        // Allows 600 frames, 10 s of game time. The result of press() is ignored on purpose: the
        // close button may not be there in a given frame, and the screen may go by its autoclose
        // instead.
        for (int i = 0; i < 600 && sandboxScreen(); ++i) {
            press("CloseTestAd");
            frames(1);
        }
        ASSERT_EQ(sandboxScreen(), nullptr) << what << " never closed";
        frames(1);
    }
    // Presses a button by its operation and waits out the panel switch, so that a check() right
    // after it does not measure a panel in mid-animation.
    void open(const char* op) {
        ASSERT_TRUE(press(op)) << op;
        seconds(0.8);  // the old panel's hide, the new one's show animation
    }
    // The back key, and what is shown once any panel switch it started is over.
    void backKey(const std::vector<std::string>& panels, const std::string& on) {
        escape();
        seconds(1.0);
        // Compares the complete list of active panels, so a panel left open behind the expected
        // one fails as well.
        EXPECT_EQ(shown(), panels) << "after the back key on " << on;
    }

    // The in-game display is one slim row inside the safe area's top: score, carrots and the pause button
    // no lower than 7 % of the safe area's height, and nothing of it over the middle, where the road meets
    // the horizon.
    void checkHudRow() {
        SCOPED_TRACE(std::string(GetParam().name) + ": the in-game row");
        const ScreenRect safe = rectOf(app->harness().dump()["layout"]["safeArea"]);
        const float bottom = safe.max.y - 0.07f * safe.size().y;
        for (const char* name : {"ScoreText", "Carrots", "PauseButton"}) {
            carrot::Object* o = world().find(std::string("Canvas/Screens/InGamePanel/") + name);
            ASSERT_NE(o, nullptr) << name;
            const ScreenRect r = carrot::UiRect::screenRectOf(*o);
            EXPECT_TRUE(inside(r, safe)) << name << " " << str(r);
            EXPECT_GE(r.min.y, bottom - 0.5f) << name << " " << str(r) << " hangs below the row";
        }
        const carrot::Object* panel = world().find("Canvas/Screens/InGamePanel");
        const carrot::Object* hints = world().find("Canvas/Screens/InGamePanel/Hints");
        auto under = [](const carrot::Object* o, const carrot::Object* top) {
            for (; o; o = o->parent())
                if (o == top) return true;
            return false;
        };
        const float middle = safe.center().x;
        int drawn = 0;
        for (auto& it : world().ensureSystem<carrot::UiSystem>().collectDrawItems()) {
            if (!it.source || !under(it.source, panel) || under(it.source, hints)) continue;
            ++drawn;
            if (it.rect.max.y > bottom + 0.5f) {
                EXPECT_FALSE(it.rect.min.x < middle && it.rect.max.x > middle)
                    << it.source->name << " " << str(it.rect) << " lies over the road's far end";
            }
        }
        EXPECT_GE(drawn, 4) << "the row is drawn";
    }

    // The rules, on the layout the dump reports for what is on screen now.
    void check(const std::string& screen, const std::vector<std::string>& mustReach) {
        SCOPED_TRACE(std::string(GetParam().name) + ": " + screen);
        const Json layout = app->harness().dump()["layout"];
        const ScreenRect whole{{0, 0}, {static_cast<float>(GetParam().width), static_cast<float>(GetParam().height)}};
        const ScreenRect safe = rectOf(layout["safeArea"]);
        const float target = layout["touchTarget"].get<float>();
        const auto& [l, t, r, b] = GetParam().safeArea;
        EXPECT_TRUE(inside(ScreenRect{{float(l), float(b)}, {whole.max.x - float(r), whole.max.y - float(t)}}, safe) &&
                    inside(safe, ScreenRect{{float(l), float(b)}, {whole.max.x - float(r), whole.max.y - float(t)}}))
            << "safe area " << str(safe);

        struct Button {
            std::string op, name, canvas;
            ScreenRect rect;
            bool reachable;
        };
        std::vector<Button> buttons;
        for (const Json& j : layout["buttons"])
            buttons.push_back({j["operation"], j["name"], j["canvas"], rectOf(j["rect"]), j["reachable"].get<bool>()});
        for (const Button& btn : buttons) {
            EXPECT_TRUE(inside(btn.rect, safe)) << btn.name << " " << str(btn.rect) << " leaves the safe area";
            EXPECT_GE(btn.rect.size().x, target - 0.01f) << btn.name << " is narrower than 9 mm";
            EXPECT_GE(btn.rect.size().y, target - 0.01f) << btn.name << " is lower than 9 mm";
        }
        for (size_t i = 0; i < buttons.size(); ++i)
            for (size_t j = i + 1; j < buttons.size(); ++j)
                if (buttons[i].reachable && buttons[j].reachable) {
                    EXPECT_FALSE(overlap(buttons[i].rect, buttons[j].rect))
                        << buttons[i].name << " " << str(buttons[i].rect) << " overlaps " << buttons[j].name << " "
                        << str(buttons[j].rect);
                }
        for (const std::string& op : mustReach) {
            bool reached = false;
            for (const Button& btn : buttons) reached |= btn.op == op && btn.reachable;
            EXPECT_TRUE(reached) << op << " cannot be pressed";
        }

        // Labels: every one inside the safe area and drawn inside its box; the ones in sight (the top
        // screen's, and the strips over the game) clear of each other and of buttons they are not on.
        struct Label {
            std::string name, canvas, text;
            ScreenRect box, ink;
        };
        std::vector<Label> labels;
        std::string top = "Canvas";
        for (const Json& j : layout["texts"]) {
            labels.push_back({j["name"], j["canvas"], j["text"], rectOf(j["box"]), rectOf(j["ink"])});
            if (labels.back().name.find("/Sandbox backdrop/") != std::string::npos) top = labels.back().canvas;
        }
        // Of the game's panels, a later one with a backdrop (the privacy policy over the start screen)
        // hides the ones before it.
        std::vector<std::string> panels;
        size_t covering = 0;
        if (carrot::Object* screens = world().find("Canvas/Screens"))
            for (auto* kid : screens->transform().children()) {
                carrot::Object& panel = kid->object();
                panels.push_back(panel.name);
                if (panel.activeInHierarchy() && panel.getComponent<carrot::Image>()) covering = panels.size() - 1;
            }
        auto panelIndex = [&](const std::string& name) {
            const std::string prefix = "Canvas/Screens/";
            if (name.rfind(prefix, 0) != 0) return panels.size();
            std::string panel = name.substr(prefix.size(), name.find('/', prefix.size()) - prefix.size());
            return static_cast<size_t>(std::find(panels.begin(), panels.end(), panel) - panels.begin());
        };
        const float margin = 6.0f * std::min(safe.size().x / 540.0f, safe.size().y / 960.0f) - 0.5f;
        std::vector<const Label*> inSight;
        for (const Label& lb : labels) {
            EXPECT_TRUE(inside(lb.box, safe)) << lb.name << " '" << lb.text << "' " << str(lb.box) << " leaves the safe area";
            EXPECT_TRUE(inside(lb.ink, lb.box)) << lb.name << " '" << lb.text << "' runs out of its box";
            // and keeps clear of its box's sides: a word never touches the edges of its button.
            EXPECT_TRUE(lb.ink.min.x >= lb.box.min.x + margin && lb.ink.max.x <= lb.box.max.x - margin)
                << lb.name << " '" << lb.text << "' ink " << str(lb.ink) << " touches the sides of its box " << str(lb.box);
            // A games-service notice lies over the game for two seconds by design and takes no presses.
            bool notice = lb.canvas.find("/Sandbox popup") != std::string::npos;
            bool strip = lb.canvas != "Canvas" && lb.name.find("/Sandbox backdrop/") == std::string::npos && !notice;
            bool game = lb.canvas == "Canvas" && top == "Canvas" && panelIndex(lb.name) >= covering;
            if (game || (lb.canvas == top && top != "Canvas") || (top == "Canvas" && strip)) inSight.push_back(&lb);
        }
        for (size_t i = 0; i < inSight.size(); ++i) {
            for (size_t j = i + 1; j < inSight.size(); ++j)
                EXPECT_FALSE(overlap(inSight[i]->ink, inSight[j]->ink))
                    << "'" << inSight[i]->text << "' overlaps '" << inSight[j]->text << "'";
            for (const Button& btn : buttons)
                if (btn.reachable && inSight[i]->name.rfind(btn.name + "/", 0) != 0) {
                    EXPECT_FALSE(overlap(inSight[i]->ink, btn.rect))
                        << "'" << inSight[i]->text << "' lies under " << btn.name;
                }
        }

        // Backdrops fill the screen whatever the safe area leaves.
        if (carrot::Object* screens = world().find("Canvas/Screens")) {
            for (auto* kid : screens->transform().children()) {
                carrot::Object& panel = kid->object();
                if (panel.activeInHierarchy() && panel.getComponent<carrot::Image>()) {
                    EXPECT_TRUE(inside(whole, carrot::UiRect::screenRectOf(panel))) << panel.name << "'s backdrop";
                }
            }
        } else {
            carrot::Object* background = world().find("Canvas/Background");
            ASSERT_NE(background, nullptr) << "the loading scene's background";
            EXPECT_TRUE(inside(whole, carrot::UiRect::screenRectOf(*background))) << "the loading scene's background";
        }
        if (carrot::Object* backdrop = sandboxScreen()) {
            EXPECT_TRUE(inside(whole, carrot::UiRect::screenRectOf(*backdrop))) << "the sandbox screen's backdrop";
        }
    }
};

TEST_P(ScreenShapes, EveryScreenFitsAndTheBackKeyKeepsItsMeaning) {
    seconds(0.5);  // the start panel's show animation
    throughSandboxScreen("the ad of the loading scene");
    check("start", {"GameStartBtn", "SettingBtn", "LeaderbordBtn", "showPolicy"});

    open("SettingBtn");
    check("settings", {"SoundBtn", "MusicBtn", "GPGSBtnPress", "CancelBtn"});
    backKey({"GameStartPanel"}, "settings");

    open("LeaderbordBtn");
    check("scores", {"GPGLeaderboard", "ShowLeaderboard", "ShowAchievement", "CancelBtn"});
    ASSERT_TRUE(press("ShowLeaderboard"));
    seconds(0.5);
    ASSERT_NE(sandboxScreen(), nullptr) << "the games service's leaderboard";
    throughSandboxScreen("the games service's leaderboard");
    ASSERT_TRUE(press("ShowAchievement"));
    seconds(0.5);
    ASSERT_NE(sandboxScreen(), nullptr) << "the games service's achievements";
    throughSandboxScreen("the games service's achievements");
    backKey({"GameStartPanel"}, "the scores");

    open("LeaderbordBtn");
    open("GPGLeaderboard");
    check("best score", {"CancelBtn"});
    backKey({"GameStartPanel"}, "the best score");

    // The shop, both tabs: an item too dear, one bought (its message under its price), one worn.
    open("ShopBtn");
    check("shop: the bunny worn", {"ShopPrev", "ShopNext", "ShopAction", "ShopHats", "CancelBtn"});
    ASSERT_TRUE(press("ShopNext"));
    ASSERT_TRUE(press("ShopNext"));
    ASSERT_TRUE(press("ShopAction"));
    frames(1);
    check("shop: a bunny too dear", {"ShopAction"});
    open("ShopHats");
    ASSERT_TRUE(press("ShopNext"));
    ASSERT_TRUE(press("ShopAction"));
    frames(1);
    ASSERT_EQ(pref("BankedCarrots"), kBanked - 100) << "the cap is bought";
    check("shop: a hat just bought", {"ShopAction", "ShopCharacters"});
    backKey({"GameStartPanel"}, "the shop");

    ASSERT_TRUE(press("showPolicy"));
    frames(2);
    check("privacy policy", {"hidePolicy"});
    ASSERT_TRUE(press("hidePolicy"));
    frames(2);

    startRun();
    seconds(1.2);
    check("in-game", {"PauseBtn"});
    checkHudRow();
    backKey({"InGamePanel"}, "the run");
    EXPECT_FALSE(gamemanager::gamepaused) << "the back key does not pause";

    open("PauseBtn");
    throughSandboxScreen("the pause's interstitial");
    check("pause", {"ResumeBtn"});
    backKey({"PausePanel"}, "the pause");
    EXPECT_TRUE(gamemanager::gamepaused) << "the back key does not resume either";
    open("ResumeBtn");

    die();
    seconds(2.4);
    ASSERT_TRUE(isShown(screens().RetrivePanel)) << "a rewarded video is ready: the revive offer";
    check("revive offer", {"ReviveBtn", "CancelBtn"});
    ASSERT_TRUE(press("ReviveBtn"));
    seconds(0.6);
    ASSERT_NE(sandboxScreen(), nullptr) << "the rewarded video";
    check("the rewarded video", {"SkipTestAd"});
    ASSERT_TRUE(until([&] { return sandboxScreen() == nullptr; }, 10.0)) << "the video never ended";
    seconds(1.0);
    EXPECT_EQ(shown(), std::vector<std::string>{"InGamePanel"}) << "after the reward";

    die();
    seconds(2.4);
    ASSERT_TRUE(isShown(screens().RetrivePanel));
    backKey({"GameOverPanel"}, "the revive offer");
    throughSandboxScreen("the game over's ad");
    check("game over", {"RestartBtn", "MenuBtn"});
    backKey({"GameOverPanel"}, "the game over");
    EXPECT_EQ(app->scenes().activeIndex(), kGameScene) << "no quit, no reload";

    // The loading scene, on its own.
    app->scenes().switchTo(3);
    frames(3);
    ASSERT_EQ(app->scenes().activeName(), "MainMenuNew");
    check("loading", {});
}

// The games service greets the player as the start screen comes up: its notice lies over none of the
// start screen's words and buttons.
TEST_P(ScreenShapes, TheSignInGreetingCoversNothingOfTheStartScreen) {
    const Shape& s = GetParam();
    launch({.ads = "latency=0.5,fill=0", .stored = kReturning, .width = s.width, .height = s.height, .safeArea = s.safeArea,
            .dpi = s.dpi});
    seconds(0.5);  // the start panel's show animation
    ASSERT_EQ(shown(), std::vector<std::string>{"GameStartPanel"});
    const auto greeting = [&]() -> std::optional<ScreenRect> {
        const Json texts = app->harness().dump()["layout"]["texts"];
        for (const Json& j : texts)
            if (j["canvas"].get<std::string>().find("Sandbox popup") != std::string::npos &&
                j["text"].get<std::string>().rfind("Signed in as", 0) == 0)
                return rectOf(j["box"]);  // the label fills its strip
        return std::nullopt;
    };
    ASSERT_TRUE(until([&] { return greeting().has_value(); }, 2.0)) << "no greeting with the start screen";
    const ScreenRect notice = *greeting();
    const Json layout = app->harness().dump()["layout"];
    int looked = 0;
    for (const Json& j : layout["texts"]) {
        if (j["canvas"] != "Canvas") continue;
        ++looked;
        EXPECT_FALSE(overlap(notice, rectOf(j["ink"]))) << "the greeting " << str(notice) << " covers '" << j["text"].get<std::string>() << "'";
    }
    for (const Json& j : layout["buttons"]) {
        carrot::Object* button = world().find(j["name"].get<std::string>());
        ASSERT_NE(button, nullptr) << j["name"];
        ++looked;
        const ScreenRect face = carrot::UiRect::screenRectOf(*button);
        EXPECT_FALSE(overlap(notice, face)) << "the greeting " << str(notice) << " covers " << j["name"].get<std::string>() << " " << str(face);
    }
    EXPECT_GT(looked, 10);
}

// At game over a new best's badge takes the BEST caption's place and pulses there: through its pulse it
// stays clear of every other word of the screen, the CARROTS heading beside it included, by a gap the eye
// sees (8 reference pixels).
TEST_P(ScreenShapes, ANewBestStandsClearOfTheHeadingsBesideIt) {
    const Shape& s = GetParam();
    launch({.ads = "latency=0.5,fill=0", .stored = kReturning, .width = s.width, .height = s.height, .safeArea = s.safeArea,
            .dpi = s.dpi});
    seconds(0.5);
    startRun();
    die();
    ASSERT_TRUE(until([&] { return isShown(screens().GameOverPanel); }, 3.0));
    seconds(0.5);  // the panel's show animation
    ASSERT_TRUE(isShown(screens().newBestMark)) << "the first run's score is a new best";
    const Json layout = app->harness().dump()["layout"];
    const ScreenRect safe = rectOf(layout["safeArea"]);
    const float gap = 8.0f * std::min(safe.size().x / 540.0f, safe.size().y / 960.0f);
    std::vector<std::pair<std::string, ScreenRect>> words;
    for (const Json& j : layout["texts"])
        if (j["canvas"] == "Canvas" && j["name"].get<std::string>().find("/NewBest/") == std::string::npos)
            words.emplace_back(j["text"], rectOf(j["ink"]));
    ASSERT_GT(words.size(), 4u);
    float closest = 1e9f;
    std::string nearest;
    for (int f = 0; f < 60; ++f) {  // more than one pulse
        frames(1);
        for (auto& it : world().ensureSystem<carrot::UiSystem>().collectDrawItems()) {
            if (it.kind != carrot::UiDrawItem::Kind::Image || !it.source || it.source->name != "NewBest") continue;
            for (const auto& [text, ink] : words) {
                const float dx = std::max(ink.min.x - it.rect.max.x, it.rect.min.x - ink.max.x);
                const float dy = std::max(ink.min.y - it.rect.max.y, it.rect.min.y - ink.max.y);
                const float apart = std::max(dx, dy);
                if (apart < closest) closest = apart, nearest = text;
            }
        }
    }
    EXPECT_GE(closest, gap) << "the badge comes within " << closest << " px of '" << nearest << "'";
}

// The empty prefix leaves the test names starting with ScreenShapes. Three tests on fifteen shapes
// make 45 runs, and a new entry in kShapes adds three more.
INSTANTIATE_TEST_SUITE_P(, ScreenShapes, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& i) { return std::string(i.param.name); });

}  // namespace
