// The in-game display of the content data: the power-up column's timers on the game clock, the score,
// carrot count and pause button in one slim row with the doubler's mark, and the best score on the
// game-over screen.
#include <cmath>
#include <optional>

#include "GameSceneFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/UiRect.h"
#include "game/pickups/PowerUpsTrigger.h"
#include "game/screens/PowerUpTimers.h"
#include "support/Picture.h"

namespace {

using namespace screenstest;
using game::gamemanager;
using game::PowerUp;
using game::PowerUpsTrigger;

const std::string kNoVideo = "cached.fill=0,video.fill=0";
const std::map<std::string, int32_t> kPlayed = {{"NotFirstTime", 1}, {"ScoreMulti", 2}, {"SoundManager", 1},
                                                {"MusicManager", 1}, {"HintsShown", 1}};

class Hud : public GameScene {
protected:
    void play(Launch l = {}) {
        for (auto& kv : kPlayed) l.stored.emplace(kv);
        launch(l);
        startRun();
        ASSERT_TRUE(until([&] { return isShown(screens().inGamePanel) && !gamemanager::gamepaused; }, 3.0));
        trigger = world().findComponent<PowerUpsTrigger>();
        timers = world().findComponent<game::PowerUpTimers>();
        ASSERT_NE(trigger, nullptr);
        ASSERT_NE(timers, nullptr) << "the in-game panel holds the power-up row";
    }
    // The runner's trigger meets a pick-up of that name.
    void take(const char* name) {
        carrot::Object& o = world().createObject(name);
        auto& c = o.addComponent<carrot::BoxCollider>();
        c.isTrigger = true;
        trigger->onTriggerEnter(c);
    }
    carrot::Ref<carrot::Object>& slot(PowerUp p) {
        switch (p) {
        case PowerUp::magnet: return timers->magnetSlot;
        case PowerUp::coinDoubler: return timers->coinDoublerSlot;
        case PowerUp::shield: return timers->shieldSlot;
        case PowerUp::glider: break;
        }
        return timers->gliderSlot;
    }
    carrot::Text& secondsLabel(PowerUp p) {
        switch (p) {
        case PowerUp::magnet: return *timers->magnetSeconds.get();
        case PowerUp::coinDoubler: return *timers->coinDoublerSeconds.get();
        case PowerUp::shield: return *timers->shieldSeconds.get();
        case PowerUp::glider: break;
        }
        return *timers->gliderSeconds.get();
    }
    carrot::Image& bar(PowerUp p) {
        switch (p) {
        case PowerUp::magnet: return *timers->magnetBar.get();
        case PowerUp::coinDoubler: return *timers->coinDoublerBar.get();
        case PowerUp::shield: return *timers->shieldBar.get();
        case PowerUp::glider: break;
        }
        return *timers->gliderBar.get();
    }
    // What the row shows of the power-up: nothing, or its bar's part left.
    std::optional<float> shownLeft(PowerUp p) {
        if (!isShown(slot(p))) return std::nullopt;
        return bar(p).fillAmount();
    }
    // The run holds still, as under a first-run hint: the game clock, and the power-ups' time, run on.
    void hold() { gamemanager::gamepaused = true; }

    PowerUpsTrigger* trigger = nullptr;
    game::PowerUpTimers* timers = nullptr;
};

struct Timeline {
    const char* pickup;
    PowerUp powerUp;
    // Seconds after the first pickup, and what the row shows then (nullopt: no slot).
    std::vector<std::pair<double, std::optional<float>>> expect;
};

class PowerUpRow : public Hud, public ::testing::WithParamInterface<Timeline> {};

// A second pickup at 5 s schedules a second end but the first end still comes at 10 s: the bar drains on
// from where it was and the slot goes when the flag goes.
TEST_P(PowerUpRow, DrainsFromThePickupToTheFirstPendingEnd) {
    const Timeline& c = GetParam();
    play();
    const double t0 = now();
    take(c.pickup);
    hold();
    bool secondTaken = false;
    for (auto& [at, want] : c.expect) {
        if (!secondTaken && at > 5.0) {
            seconds(t0 + 5.0 - now());
            gamemanager::gamepaused = false;
            take(c.pickup);
            hold();
            secondTaken = true;
        }
        seconds(t0 + at - now());
        SCOPED_TRACE(testing::Message() << c.pickup << " at " << at << " s");
        std::optional<float> got = shownLeft(c.powerUp);
        ASSERT_EQ(got.has_value(), want.has_value()) << "flag " << PowerUpsTrigger::isOn(c.powerUp);
        if (want) {
            EXPECT_NEAR(*got, *want, 0.02f);
            // Every end here is 10 s after its pickup: the seconds left, rounded up, read beside the icon.
            const int secondsLeft = static_cast<int>(std::ceil(*want * 10.0f));
            EXPECT_EQ(secondsLabel(c.powerUp).text, std::to_string(secondsLeft) + "s");
        }
    }
}

using S = std::optional<float>;
const S kNone = std::nullopt;
INSTANTIATE_TEST_SUITE_P(
    Hud, PowerUpRow,
    ::testing::Values(
        Timeline{"Magnet", PowerUp::magnet, {{0.1, 0.99f}, {4.9, 0.51f}, {5.1, 0.49f}, {9.9, 0.01f}, {10.1, kNone}, {15.1, kNone}}},
        Timeline{"Shield", PowerUp::shield, {{0.1, 0.99f}, {5.1, 0.49f}, {9.9, 0.01f}, {10.1, kNone}, {14.0, kNone}}},
        Timeline{"Glider", PowerUp::glider, {{0.1, 0.99f}, {5.1, 0.49f}, {9.9, 0.01f}, {10.1, kNone}, {14.0, kNone}}},
        // The doubler blinks in its last second, and the second pickup's own blinking turns it on again
        // for a moment at 14 s: the row shows it then, with that pickup's end 1 s away.
        Timeline{"Coin2X", PowerUp::coinDoubler,
                 {{0.1, 0.99f}, {5.1, 0.49f}, {8.5, 0.15f}, {9.1, kNone}, {9.3, 0.07f}, {9.6, kNone}, {10.1, kNone},
                  {14.1, 0.09f}, {14.3, kNone}, {15.1, kNone}}}),
    [](const auto& info) { return std::string(info.param.pickup); });

TEST_F(Hud, AShieldHitTakesTheShieldSlotAwayWithItsFlag) {
    play();
    take("Shield");
    seconds(0.5);
    ASSERT_TRUE(shownLeft(PowerUp::shield).has_value());
    carrot::Object& hurdle = world().createObject("Hurdle3_low");
    carrot::Collision hit;
    hit.other = &hurdle;
    runner().onCollisionEnter(hit);
    EXPECT_FALSE(gamemanager::gamefailed) << "absorbed";
    hold();
    seconds(0.1);
    EXPECT_FALSE(PowerUpsTrigger::shield);
    EXPECT_FALSE(shownLeft(PowerUp::shield).has_value()) << "no shield: none shown";
    EXPECT_TRUE(trigger->pendingEnd(PowerUp::shield).has_value()) << "though its own end is still to come";
    seconds(10.0);
    EXPECT_FALSE(trigger->pendingEnd(PowerUp::shield).has_value());
    EXPECT_FALSE(shownLeft(PowerUp::shield).has_value());
}

TEST_F(Hud, ShownPowerUpsStandOneUnderAnotherFromTheTop) {
    play();
    take("Shield");
    take("Magnet");
    hold();
    frames(2);
    const carrot::ScreenRect magnet = carrot::UiRect::screenRectOf(*slot(PowerUp::magnet).get());
    const carrot::ScreenRect shield = carrot::UiRect::screenRectOf(*slot(PowerUp::shield).get());
    const carrot::ScreenRect row = carrot::UiRect::screenRectOf(timers->object());
    EXPECT_NEAR(magnet.max.y, row.max.y, 0.5f) << "the first shown takes the first place";
    EXPECT_NEAR(shield.min.x, magnet.min.x, 0.5f) << "along the same edge";
    EXPECT_LE(shield.max.y, magnet.min.y) << "the next stands under it, not over it";
    EXPECT_FALSE(isShown(slot(PowerUp::glider)));
}

// The relative luminance of a colour, for the contrast of a label over what lies under it.
float luminance(glm::vec3 c) {
    auto lin = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}
float contrast(glm::vec3 a, glm::vec3 b) {
    float la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// On the pixels: the carrot count stands in the top bar, the doubler's mark reads against its badge, and a
// magnet half gone shows half its bar.
TEST_F(Hud, ThePicture) {
    constexpr double kAt = 10.0;
    play({.screenshot = "hud.png", .at = kAt});
    ASSERT_LT(now(), kAt - 3.0) << "the run has started in time for the picture";
    take("Magnet");
    take("Coin2X");
    seconds(3.0);
    hold();
    seconds(kAt - now() - 0.5 / 60.0);
    const float part = timers->magnetBar.get()->fillAmount();
    const std::string secondsShown = timers->magnetSeconds.get()->text;
    frames(1);
    const testing_support::Picture pic = testing_support::readPng(dir.path / "hud.png");
    std::error_code ec;  // kept in the build folder for a person to look at
    std::filesystem::create_directories("screenshots", ec);
    std::filesystem::copy_file(dir.path / "hud.png", "screenshots/hud.png", std::filesystem::copy_options::overwrite_existing, ec);
    ASSERT_EQ(pic.width, 540);
    auto onPicture = [&](glm::vec2 screen) { return glm::vec2(screen.x, static_cast<float>(pic.height) - screen.y); };

    // Score, carrots and the pause button share one row at the top, at most 7 % of the screen high.
    const carrot::Object* pause = world().find("Canvas/Screens/InGamePanel/PauseButton");
    ASSERT_NE(pause, nullptr);
    const carrot::ScreenRect p = carrot::UiRect::screenRectOf(*pause);
    for (const char* name : {"ScoreText", "Carrots", "PauseButton"}) {
        const carrot::Object* o = world().find(std::string("Canvas/Screens/InGamePanel/") + name);
        ASSERT_NE(o, nullptr) << name;
        const carrot::ScreenRect r = carrot::UiRect::screenRectOf(*o);
        EXPECT_GE(r.min.y, static_cast<float>(pic.height) * 0.93f) << name << " hangs below the top row";
        EXPECT_LT(r.max.y - r.min.y, 0.07f * static_cast<float>(pic.height)) << name;
        EXPECT_LT(std::abs(r.center().y - p.center().y), 2.0f) << name << " is not in the pause button's row";
    }
    // The pause button is solid: its face is its own colour whatever the world behind, and its mark reads.
    const glm::vec4 face = pause->getComponent<carrot::Image>()->color;
    EXPECT_EQ(face.a, 1.0f);
    EXPECT_LT(glm::length(pic.at(onPicture({p.min.x + 3.0f, p.min.y + 3.0f})) - glm::vec3(face)), 0.05f) << "drawn solid";
    const carrot::Object* mark = world().find("Canvas/Screens/InGamePanel/PauseButton/Label");
    ASSERT_NE(mark, nullptr);
    EXPECT_GE(contrast(glm::vec3(mark->getComponent<carrot::Text>()->color), glm::vec3(face)), 7.0f);

    // The power-up's seconds are written large enough to read at a glance.
    const carrot::Object* secs = &timers->magnetSeconds.get()->object();
    EXPECT_EQ(secondsShown, std::to_string(static_cast<int>(std::ceil(part * 10.0f))) + "s");
    EXPECT_GE(carrot::UiRect::screenRectOf(*secs).size().y, 30.0f);

    // The bar's left part is its colour, the part gone shows the backing.
    const carrot::ScreenRect m = carrot::UiRect::screenRectOf(*timers->magnetBar.get()->object().parent());
    const carrot::ScreenRect fill = carrot::UiRect::screenRectOf(timers->magnetBar.get()->object());
    const float y = fill.center().y;
    ASSERT_GT(part, 0.2f);
    ASSERT_LT(part, 0.8f);
    const glm::vec3 left = pic.at(onPicture({fill.min.x + fill.size().x * part * 0.5f, y}));
    const glm::vec3 gone = pic.at(onPicture({fill.min.x + fill.size().x * (part + 1.0f) * 0.5f, y}));
    const glm::vec3 barColour = glm::vec3(timers->magnetBar.get()->color);
    EXPECT_LT(glm::length(left - barColour), 0.15f) << "left part drawn in the bar's colour";
    EXPECT_GT(glm::length(gone - barColour), 0.4f) << "the time gone is not";
    EXPECT_GT(m.size().x, 0.0f);

    // The doubler's mark: white on its badge, not dark on the carrot.
    const carrot::Object* label = world().find("Canvas/Screens/InGamePanel/Carrots/CarrotIcon/Carrot2X/Badge/Label");
    const carrot::Object* badge = world().find("Canvas/Screens/InGamePanel/Carrots/CarrotIcon/Carrot2X/Badge");
    ASSERT_TRUE(label && badge) << "the doubled form shows while the doubler is on";
    const glm::vec3 text = glm::vec3(label->getComponent<carrot::Text>()->color);
    const glm::vec3 under = glm::vec3(badge->getComponent<carrot::Image>()->color);
    EXPECT_GE(contrast(text, under), 4.5f);
    const carrot::ScreenRect br = carrot::UiRect::screenRectOf(*badge);
    EXPECT_LT(glm::length(pic.at(onPicture({br.center().x, br.min.y + br.size().y * 0.12f})) - under), 0.15f)
        << "the badge is drawn";
}

struct BestCase {
    const char* name;
    int32_t storedBest;
    bool newBest;
};

class GameOverBest : public Hud, public ::testing::WithParamInterface<BestCase> {};

TEST_P(GameOverBest, ShowsTheBestAndANewBestWhenBeaten) {
    const BestCase& c = GetParam();
    play({.ads = kNoVideo, .stored = {{"highscore", c.storedBest}}});
    die();
    ASSERT_TRUE(until([&] { return isShown(screens().GameOverPanel); }, 3.0));
    const int32_t best = pref("highscore");
    EXPECT_EQ(best, c.newBest ? static_cast<int32_t>(gamemanager::score) : c.storedBest);
    EXPECT_EQ(screens().GameOverBestText.get()->text, " " + std::to_string(best));
    EXPECT_EQ(isShown(screens().newBestMark), c.newBest);
    EXPECT_EQ(isShown(screens().bestCaption), !c.newBest) << "one caption or the other";
}

INSTANTIATE_TEST_SUITE_P(Hud, GameOverBest,
                         ::testing::Values(BestCase{"Beaten", 5, true}, BestCase{"NotBeaten", 1000000, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
