// The progress of a player through the whole game: the shop's purchases on its screen, the runner dressed
// in what is worn, the leaderboard and the achievements through the harness, the autoplayer shopping.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/render/MeshFilter.h"
#include "game/platform/Platform.h"
#include "game/progress/CarrotBank.h"
#include "game/progress/Shop.h"
#include "game/progress/Wardrobe.h"
#include "game/screens/GameSceneFixture.h"
#include "game/shared/PrefKeys.h"
#include "sdk/SandboxGamesService.h"

namespace {

using game::Shop;
using game::Wardrobe;
using Kind = game::Wardrobe::Kind;

const std::map<std::string, int32_t> kReturning = {
    {"NotFirstTime", 1}, {"ScoreMulti", 2}, {"SoundManager", 1}, {"MusicManager", 1}};

std::map<std::string, int32_t> returningWith(const std::map<std::string, int32_t>& more) {
    std::map<std::string, int32_t> all = kReturning;
    for (auto& [k, v] : more) all[k] = v;
    return all;
}

class Progress : public screenstest::GameScene {
protected:
    Shop& shop() { return *world().findComponent<Shop>(true); }
    Wardrobe& wardrobe() { return *world().findComponent<Wardrobe>(true); }
    carrot::Object& part(const char* name) {
        return world().findComponent<game::BunnyScript>()->object().transform().find(
            std::string("BunnyModel/Body/") + name)->object();
    }
    glm::vec4 fur() { return part("Torso").getComponent<carrot::MeshFilter>()->color; }
    std::string text(const carrot::Ref<carrot::Text>& t) { return t.get() ? t.get()->text : "(none)"; }
    // The name of the hat on the runner's head, "" for none.
    std::string hat() {
        for (carrot::Transform* c : part("Head").transform().children())
            if (c->object().name.rfind("Hat", 0) == 0 && !c->object().destroyed()) return c->object().name;
        return "";
    }

    void openShop() {
        frames(1);
        ASSERT_TRUE(press("ShopBtn"));
        ASSERT_TRUE(until([&] { return isShown(screens().shopPanel); }, 2.0));
        seconds(0.3);  // its show animation
    }
    void tap(const std::string& op) {
        ASSERT_TRUE(press(op)) << op;
        frames(1);
    }
};

struct PurchaseCase {
    const char* name;
    std::map<std::string, int32_t> stored;
    bool hats;
    int nexts;  // presses of the next button after opening
    const char* item;
    const char* labelBefore;
    int32_t bankAfter;
    bool ownedAfter, wornAfter;
    const char* labelAfter;
    const char* message;
};

class Purchases : public Progress, public ::testing::WithParamInterface<PurchaseCase> {};

TEST_P(Purchases, TheActionButtonSaysAndDoes) {
    const PurchaseCase& c = GetParam();
    launch({.stored = returningWith(c.stored)});
    openShop();
    if (c.hats) tap("ShopHats");
    for (int i = 0; i < c.nexts; ++i) tap("ShopNext");
    EXPECT_EQ(text(shop().itemName), c.item);
    EXPECT_EQ(text(shop().actionLabel), c.labelBefore);
    const Kind kind = c.hats ? Kind::Hat : Kind::Character;
    const int item = shop().item();
    tap("ShopAction");
    EXPECT_EQ(pref(game::PrefKeys::BankedCarrots), c.bankAfter);
    EXPECT_EQ(text(shop().bank), std::to_string(c.bankAfter));
    EXPECT_EQ(wardrobe().owned(kind, item), c.ownedAfter);
    EXPECT_EQ(wardrobe().worn(kind) == item, c.wornAfter);
    EXPECT_EQ(text(shop().actionLabel), c.labelAfter);
    EXPECT_EQ(text(shop().message), c.message);
}

const PurchaseCase kPurchases[] = {
    {"EnoughCarrotsBuy", {{"BankedCarrots", 200}}, false, 1, "Cocoa", "BUY", 50, true, false, "WEAR", "Cocoa is yours!"},
    {"NotEnoughCarrotsBuyNothing", {{"BankedCarrots", 100}}, false, 1, "Cocoa", "NEED 150", 100, false, false,
     "NEED 150", "Not enough carrots: 50 more to go"},
    {"AnOwnedOneIsWorn", {{"BankedCarrots", 30}, {"OwnedCharacters", 2}}, false, 1, "Cocoa", "WEAR", 30, true, true,
     "WEARING", "Now wearing Cocoa"},
    {"TheWornOneStaysWorn", {{"OwnedCharacters", 2}, {"Character", 1}}, false, 0, "Cocoa", "WEARING", 0, true, true,
     "WEARING", "You are wearing Cocoa"},
    {"AHatIsBoughtWithTheLastCarrots", {{"BankedCarrots", 100}}, true, 1, "Cap", "BUY", 0, true, false, "WEAR",
     "Cap is yours!"},
    {"AStoredChoiceThatIsNotOwnedWearsTheFirst", {{"Character", 3}}, false, 0, "Snowball", "WEARING", 0, true, true,
     "WEARING", "You are wearing Snowball"},
};

INSTANTIATE_TEST_SUITE_P(Table, Purchases, ::testing::ValuesIn(kPurchases),
                         [](const auto& info) { return std::string(info.param.name); });

// The shop's bunnies differ in colour and ears and are priced from the cheapest up; so are its hats.
TEST_F(Progress, TheShopsBunniesDifferAndPricesRise) {
    launch({.stored = kReturning});
    frames(1);
    const Wardrobe& w = wardrobe();
    ASSERT_GE(w.characters.size(), 4u);
    ASSERT_GE(w.hats.size(), 4u);
    for (size_t i = 1; i < w.characters.size(); ++i) {
        EXPECT_GT(w.characters[i].price, w.characters[i - 1].price) << w.characters[i].name;
        for (size_t j = 0; j < i; ++j) {
            const auto &a = w.characters[i], &b = w.characters[j];
            EXPECT_TRUE(a.fur != b.fur && (a.ears != b.ears || a.earScale != b.earScale || a.earTilt != b.earTilt))
                << a.name << " looks like " << b.name;
        }
    }
    for (size_t i = 1; i < w.hats.size(); ++i) {
        EXPECT_GT(w.hats[i].price, w.hats[i - 1].price) << w.hats[i].name;
        EXPECT_TRUE(w.hats[i].hat) << w.hats[i].name;
    }
    EXPECT_EQ(w.characters[0].price, 0);
    EXPECT_FALSE(w.hats[0].hat) << "the first hat is none";
}

// Every bunny's ears grow out of its head: however long and however tilted, an ear's root lies inside
// the head and its tip outside it, on the ear's own side.
TEST_F(Progress, EveryBunnysEarsGrowFromItsHead) {
    launch({.stored = kReturning});
    frames(1);
    Wardrobe& w = wardrobe();
    carrot::Object& head = part("Head");
    const glm::vec3 centre = head.transform().localPosition();
    const float radius = head.getComponent<carrot::MeshFilter>()->size.x * 0.5f * head.transform().localScale().x;
    for (int i = 0; i < w.count(Kind::Character); ++i) {
        w.tryOn(Kind::Character, i);
        for (const char* name : {"EarL", "EarR"}) {
            SCOPED_TRACE(w.name(Kind::Character, i) + " " + name);
            const carrot::Transform& ear = part(name).transform();
            const float half = part(name).getComponent<carrot::MeshFilter>()->size.y * 0.5f * ear.localScale().y;
            const glm::vec3 along = ear.localRotation() * glm::vec3(0.0f, half, 0.0f);
            const glm::vec3 root = ear.localPosition() - along, tip = ear.localPosition() + along;
            EXPECT_LT(glm::length(root - centre), radius) << "the root floats off the head";
            EXPECT_GT(glm::length(tip - centre), radius * 1.5f) << "the ear hides in the head";
            EXPECT_GT((tip.x - centre.x) * (name[3] == 'L' ? -1.0f : 1.0f), 0.0f) << "the tip leans the wrong way";
        }
    }
    w.dressInWorn();
}

// Leafing through dresses the runner in what is shown; leaving the shop puts back what is worn.
TEST_F(Progress, TryingOnDressesTheRunnerUntilTheShopCloses) {
    launch({.stored = kReturning});
    const glm::vec4 own = fur();
    openShop();
    tap("ShopNext");
    EXPECT_EQ(fur(), wardrobe().characters[1].fur);
    tap("ShopHats");
    EXPECT_EQ(fur(), own) << "the hats are shown on the bunny that is worn, not the one tried on";
    tap("ShopNext");
    EXPECT_EQ(hat(), "HatCap (Clone)") << "the cap is tried on";
    tap("ShopCharacters");
    EXPECT_EQ(hat(), "") << "and the bunnies in the hat that is worn";
    tap("ShopNext");
    EXPECT_EQ(fur(), wardrobe().characters[1].fur);
    tap("CancelBtn");
    ASSERT_TRUE(until([&] { return isShown(screens().gameStartPanel); }, 2.0));
    EXPECT_EQ(fur(), own);
    EXPECT_EQ(hat(), "");
}

// What was bought and worn is there after the game is started again, and the runner runs in it.
TEST_F(Progress, PurchasesLastAndTheChosenCharacterRuns) {
    launch({.stored = returningWith({{"BankedCarrots", 500}})});
    openShop();
    tap("ShopNext");
    tap("ShopAction");  // buy Cocoa
    tap("ShopAction");  // wear it
    tap("ShopHats");
    tap("ShopNext");
    tap("ShopNext");
    tap("ShopAction");  // buy the top hat
    tap("ShopAction");
    EXPECT_EQ(pref(game::PrefKeys::BankedCarrots), 500 - 150 - 300);
    tap("CancelBtn");

    launch();  // the same data folder
    frames(1);
    EXPECT_EQ(pref(game::PrefKeys::BankedCarrots), 50);
    EXPECT_EQ(fur(), wardrobe().characters[1].fur);
    EXPECT_EQ(hat(), "HatTop (Clone)");
    const glm::vec3 ear = part("EarL").transform().localScale();
    EXPECT_EQ(ear, wardrobe().characters[1].earScale) << "the model's own ears are at scale 1";
    openShop();
    EXPECT_EQ(text(shop().itemName), "Cocoa");
    EXPECT_EQ(text(shop().actionLabel), "WEARING");
    tap("ShopNext");
    EXPECT_EQ(text(shop().actionLabel), "NEED 400") << "Lop costs more than is left";
    tap("CancelBtn");
    ASSERT_TRUE(until([&] { return isShown(screens().gameStartPanel); }, 2.0));
    startRun();
    seconds(1.0);
    EXPECT_EQ(fur(), wardrobe().characters[1].fur);
    EXPECT_EQ(hat(), "HatTop (Clone)");
}

// A run that ends with a better best score posts it; the service's answer is in the log, and the first
// run's achievement is unlocked once. With the player refused, the same posts are answered as failed.
struct ServiceCase {
    const char* name;
    const char* ads;
    const char* posted;
    const char* unlocked;
    bool onTheBoard;
};

class GamesService : public Progress, public ::testing::WithParamInterface<ServiceCase> {};

TEST_P(GamesService, AGameOverPostsTheBestAndUnlocksTheFirstRun) {
    const ServiceCase& c = GetParam();
    const std::string script = "{\"t\":2.0,\"click\":\"GameStartBtn\"}\n";
    launch({.ads = c.ads, .script = script, .seconds = 40.0, .stored = kReturning});
    ASSERT_EQ(run(), 0);
    const int best = dump["prefs"]["highscore"].get<int>();
    ASSERT_GT(best, 0) << "the unsteered runner ran some way";
    EXPECT_EQ(logCount(c.posted), 1);
    EXPECT_EQ(logCount(c.unlocked), 1);
    const carrot::Json& service = dump["gamesService"];
    const carrot::Json board = service["leaderboards"].value("CgkIcarrotlaneEAIQ", carrot::Json::array());
    EXPECT_EQ(board.size(), c.onTheBoard ? 1u : 0u);
    if (c.onTheBoard) {
        EXPECT_EQ(board[0]["score"].get<int>(), best);
        EXPECT_TRUE(service["achievements"]["CgkIcarrotlaneEAIQAQ"]["unlocked"].get<bool>());
        auto* games = dynamic_cast<sdk::SandboxGamesService*>(game::Platform::gamesService());
        ASSERT_NE(games, nullptr);
        EXPECT_EQ(games->achievementLines().front(), "Unlocked   First Points");
        EXPECT_EQ(games->leaderboardLines("CgkIcarrotlaneEAIQ").front(),
                  "1.  Sandbox Player   " + std::to_string(best));
    }
    EXPECT_EQ(dump["prefs"].value("Milestone1", 0), 1);

    // The same run again: no better score, nothing posted; the achievement is not reported twice.
    launch({.ads = c.ads, .script = script, .seconds = 40.0});
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(dump["prefs"]["highscore"].get<int>(), best);
    EXPECT_EQ(logCount(c.posted), 0);
    EXPECT_EQ(logCount(c.unlocked), 0);
}

const ServiceCase kServices[] = {
    {"SignedIn", "fill=0", "Score post Success", "1st achievement Success", true},
    {"Refused", "fill=0,signin=fail", "Score post Failed", "1st achievement Failed", false},
};

INSTANTIATE_TEST_SUITE_P(Table, GamesService, ::testing::ValuesIn(kServices),
                         [](const auto& info) { return std::string(info.param.name); });

// Refused at a game over (the player not signed in), the best score and the first run's achievement are
// still reached: the game records the milestone, the service's client keeps both reports and delivers
// them after the sign-in of the next launch, which makes no call of its own for them.
TEST_F(Progress, WhatTheServiceRefusedArrivesAfterTheNextSignIn) {
    const std::string script = "{\"t\":2.0,\"click\":\"GameStartBtn\"}\n";
    launch({.ads = "fill=0,signin=fail", .script = script, .seconds = 40.0, .stored = kReturning});
    ASSERT_EQ(run(), 0);
    const int best = dump["prefs"]["highscore"].get<int>();
    ASSERT_GT(best, 0);
    EXPECT_EQ(logCount("Score post Failed"), 1);
    EXPECT_EQ(logCount("1st achievement Failed"), 1);
    EXPECT_EQ(dump["prefs"].value("Milestone1", 0), 1) << "reached";
    EXPECT_TRUE(dump["gamesService"]["leaderboards"].value("CgkIcarrotlaneEAIQ", carrot::Json::array()).empty());

    launch({.ads = "fill=0", .seconds = 5.0});  // the same data folder; no run this time
    ASSERT_EQ(run(), 0);
    const carrot::Json& service = dump["gamesService"];
    const carrot::Json board = service["leaderboards"].value("CgkIcarrotlaneEAIQ", carrot::Json::array());
    ASSERT_EQ(board.size(), 1u);
    EXPECT_EQ(board[0]["score"].get<int>(), best);
    EXPECT_TRUE(service["achievements"]["CgkIcarrotlaneEAIQAQ"]["unlocked"].get<bool>());
    for (const char* line : {"Score post Success", "Score post Failed", "1st achievement Success", "1st achievement Failed"})
        EXPECT_EQ(logCount(line), 0) << "the game made no call: " << line;
    int reports = 0;
    for (const carrot::Json& e : service["requests"])
        reports += e.value("request", "") == "report score" || e.value("request", "") == "report progress";
    EXPECT_EQ(reports, 0);
}

// The built-in player with carrots in the bank opens the shop from the start screen, leafs to the cheapest
// thing it lacks, buys it, wears it and goes on to play, all by pressing the buttons on the screen.
TEST_F(Progress, TheAutoplayerBuysAndWearsThroughTheScreens) {
    // The cap is owned already; of the rest only Cocoa, at 150, is within 170.
    launch({.seconds = 40.0, .stored = returningWith({{"BankedCarrots", 170}, {"OwnedHats", 2}}), .autoplay = true});
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(dump["prefs"]["Character"], 1);
    EXPECT_EQ(dump["prefs"]["OwnedCharacters"], 2) << "Cocoa alone";
    EXPECT_EQ(dump["prefs"]["OwnedHats"], 2) << "no other hat";
    EXPECT_EQ(dump["prefs"].value("Hat", 0), 0) << "the cap it owns but was not sent for stays off";
    EXPECT_GE(dump["prefs"][game::PrefKeys::BankedCarrots].get<int>(), 170 - 150);
    EXPECT_GE(dump["games"]["started"].get<int>(), 1) << "and then it played";
    EXPECT_FALSE(dump["panels"]["ShopPanel"]) << "it left the shop";
}

}  // namespace
