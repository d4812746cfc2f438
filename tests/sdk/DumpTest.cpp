#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <set>

#include "SandboxFixture.h"
#include "engine/app/App.h"
#include "sdk/SandboxCore.h"
#include "sdk/TestAdView.h"

using namespace game;
using sdktest::fixed;

namespace {

class AdsDump : public sdktest::SandboxTest {};

TEST_F(AdsDump, ListsEveryRequestAndAnswerInOrder) {
    install(fixed(1.0, 0.5));
    seconds(1.0);
    auto inter = Platform::bannerNetwork()->createInterstitial("unit-7");
    inter->loadAd(AdRequest().addExtra("color_bg", "9B30FF"));
    seconds(0.2);
    Platform::videoNetwork()->initialize("game-3", false);
    seconds(0.5);
    inter->show();
    frames(1);
    ASSERT_TRUE(press(sdk::TestAdView::kClose));
    frames(1);

    carrot::Json ads = app->harness().dump()["ads"];
    std::vector<std::string> seen;
    for (auto& e : ads) {
        std::string side = e.contains("request") ? "request" : "answer";
        seen.push_back(e["network"].get<std::string>() + " " + e.value("ad", "-") + " " + side + " " +
                       e[side].get<std::string>());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "banner interstitial 1 request create",
                        "banner interstitial 1 request load",
                        "video - request initialize",
                        "video video 1 request load",
                        "video rewardedVideo 1 request load",
                        "banner interstitial 1 answer loaded",
                        "video video 1 answer ready",
                        "video rewardedVideo 1 answer ready",
                        "banner interstitial 1 request show",
                        "banner interstitial 1 answer opened",
                        "banner interstitial 1 answer closed",
                    }));
    EXPECT_DOUBLE_EQ(ads[1]["time"].get<double>(), 1.0);
    EXPECT_EQ(ads[1]["extras"], (carrot::Json{{"color_bg", "9B30FF"}}));
    EXPECT_EQ(ads[0]["id"], "unit-7");
    EXPECT_DOUBLE_EQ(ads[5]["time"].get<double>(), 1.5);
}

TEST_F(AdsDump, NeverHoldsTheCachedNetworksSignature) {
    install();
    const std::string secret = "9f3c-signature-for-this-test-only";
    Platform::cachedAdNetwork()->initialize("app-id", secret);
    Platform::cachedAdNetwork()->cacheRewardedVideo(ICachedAdNetwork::kDefaultLocation);
    seconds(1.0);
    std::string text = app->harness().dump().dump();
    EXPECT_EQ(text.find(secret), std::string::npos);
    EXPECT_EQ(text.find(secret.substr(0, 8)), std::string::npos);
    carrot::Json init = sandbox->adsRecord()[0];
    EXPECT_EQ(init["request"], "initialize");
    EXPECT_EQ(init["id"], "app-id");
    EXPECT_EQ(init["signature"], "given");
}

// The creation adds one entry and each isLoaded call adds another, so asked + 1 entries are made
// in total. When old ones are dropped, a single note at the front carries their number: that
// number plus the entries after the note must give asked + 1 again.
TEST_F(AdsDump, ALongRunKeepsItsLatestEntriesAndSaysHowManyWentBefore) {
    install();
    auto inter = Platform::bannerNetwork()->createInterstitial("u");  // one entry
    const size_t asked = sdk::Core::kMaxRecord + 50;
    for (size_t i = 0; i < asked; ++i) inter->isLoaded();
    const carrot::Json& rec = sandbox->adsRecord();
    // One more than the limit is allowed, because the note takes up a place of its own beside the
    // kept entries.
    ASSERT_LE(rec.size(), sdk::Core::kMaxRecord + 1);
    ASSERT_TRUE(rec[0].contains("leftOut"));
    EXPECT_EQ(rec[0]["leftOut"].get<size_t>() + rec.size() - 1, asked + 1) << "every entry is kept or counted";
    EXPECT_EQ(rec.back()["request"], "isLoaded");
    EXPECT_FALSE(rec[1].contains("leftOut")) << "one note, not one per trim";
}

// Only a dump reads the record: a window played with no dump to write keeps its latest entries only,
// the harness and a window asked for a dump keep everything up to the long limit.
TEST(AdsRecordLimit, KeptWhereADumpReadsItBoundedWhereNone) {
    struct Case {
        const char* what;
        bool headless;
        const char* dump;
        size_t kept;
    };
    const Case cases[] = {
        {"a window with no dump", false, "", sdk::Core::kPlayRecord},
        {"a window asked for a dump", false, "out.json", sdk::Core::kMaxRecord},
        {"the harness", true, "", sdk::Core::kMaxRecord},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::registerAllTypes();
        testing_support::TempDir dir;
        carrot::AppOptions o;
        o.headless = c.headless;
        o.seed = 7;
        o.dataDir = (dir.path / "data").string();
        if (*c.dump) o.dump = (dir.path / c.dump).string();
        carrot::App app(o);
        sdk::Sandbox& sandbox = sdk::setupSandbox(app, sdktest::fixed(1.0, 0.5));
        auto inter = Platform::bannerNetwork()->createInterstitial("u");
        const size_t asked = sdk::Core::kPlayRecord * 3;
        for (size_t i = 0; i < asked; ++i) inter->isLoaded();
        const carrot::Json& rec = sandbox.adsRecord();
        if (c.kept >= asked) {
            EXPECT_EQ(rec.size(), asked + 1) << "the create and every poll";
            continue;
        }
        ASSERT_LE(rec.size(), c.kept + 1);
        EXPECT_EQ(rec[0]["leftOut"].get<size_t>() + rec.size() - 1, asked + 1) << "every entry is kept or counted";
        EXPECT_EQ(rec.back()["request"], "isLoaded");
    }
}

// The harness end to end: the game's first scene starts its networks under the --ads settings.
struct HarnessRun {
    // Stays -1 when the program did not exit normally. The dump stays null when no file was
    // written, so callers check the status before they read it.
    int status = -1;
    carrot::Json dump;
};

// Runs the program for four seconds of game time in a temporary folder that also takes its data
// and output. The folder lasts only as long as this function, so the dump is parsed into the
// result before returning.
HarnessRun harness(const std::string& ads, const std::string& seed = "5", const std::string& script = "") {
    testing_support::TempDir dir;
    std::string dump = (dir.path / "dump.json").string();
    std::string cmd = std::string(CARROT_BINARY) + " --headless --seed " + seed + " --seconds 4 --data-dir " +
                      (dir.path / "data").string() + " --ads " + ads + " --dump " + dump;
    if (!script.empty()) {
        // The stream is a temporary that closes at the end of this statement, so the script is
        // completely written before the program opens it.
        std::ofstream((dir.path / "script.jsonl").string()) << script;
        cmd += " --script " + (dir.path / "script.jsonl").string();
    }
    cmd += " > " + (dir.path / "out.txt").string() + " 2>&1";
    HarnessRun r;
    int s = std::system(cmd.c_str());
    // The value from system() is a wait status and not the exit code itself, so it has to be
    // unpacked. A run ended by a signal becomes -1.
    r.status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
    std::ifstream in(dump);
    if (in) r.dump = carrot::Json::parse(in);
    return r;
}

// Times never go back, and every answer about an ad follows a request about it.
void expectOrdered(const carrot::Json& ads) {
    double last = 0.0;
    std::set<std::string> asked;
    for (auto& e : ads) {
        double t = e["time"].get<double>();
        EXPECT_GE(t, last) << e.dump();
        last = t;
        std::string ad = e.value("ad", "");
        if (e.contains("request")) asked.insert(ad);
        // Ads whose name begins with "splash" are exempt from the rule, and so are answers that
        // name no ad. For the others the name must already have been seen in a request earlier in
        // the list.
        if (e.contains("answer") && !ad.empty() && ad.rfind("splash", 0) != 0) {
            EXPECT_TRUE(asked.count(ad)) << "an answer before its request: " << e.dump();
        }
    }
}

// With a fill of 0, none of the words that the networks use for success may appear, and every
// failure must carry an error text. The count at the end keeps the test from passing when nothing
// was answered at all.
TEST(AdsHarness, NoFillAnswersEveryLoadWithAFailure) {
    HarnessRun r = harness("fill=0,latency=0.3");
    ASSERT_EQ(r.status, 0);
    const carrot::Json& ads = r.dump["ads"];
    ASSERT_FALSE(ads.empty()) << "the first scene starts the networks";
    expectOrdered(ads);
    int failed = 0;
    for (auto& e : ads) {
        std::string a = e.value("answer", "");
        EXPECT_TRUE(a != "loaded" && a != "received" && a != "cached" && a != "ready") << e.dump();
        if (a == "failed") {
            ++failed;
            EXPECT_FALSE(e.value("error", "").empty()) << e.dump();
        }
    }
    EXPECT_GT(failed, 0);
}

TEST(AdsHarness, AFullFillLoadsAfterTheLatencyAndTheSplashGoesAtThreeSeconds) {
    HarnessRun r = harness("fill=1,latency=0.3,autoclose=1");
    ASSERT_EQ(r.status, 0);
    const carrot::Json& ads = r.dump["ads"];
    expectOrdered(ads);
    // Negative values mean not seen yet. They also make the checks below fail when an entry never
    // appears, since no real time is negative.
    double firstLoad = -1.0, splashShown = -1.0, splashClosed = -1.0;
    for (auto& e : ads) {
        std::string a = e.value("answer", "");
        if (firstLoad < 0 && (a == "loaded" || a == "received")) firstLoad = e["time"].get<double>();
        if (e.value("ad", "") == "splash 1" && a == "shown") splashShown = e["time"].get<double>();
        if (e.value("ad", "") == "splash 1" && a == "closed") splashClosed = e["time"].get<double>();
    }
    // No request can come before time zero, so the earliest successful load cannot come before the
    // latency of 0.3. The small allowance absorbs rounding in the summed frame times.
    EXPECT_GE(firstLoad, 0.3 - 1e-9);
    ASSERT_GE(splashShown, 0.0) << "the first scene shows the splash";
    EXPECT_NEAR(splashClosed - splashShown, 3.0, 1.0 / 30.0);
    EXPECT_TRUE(r.dump["gamesService"]["signedIn"].get<bool>());
}

// A fill of one half leaves each outcome to chance, so equal records show that the seed decides
// them. The two runs are separate processes with separate data folders and share nothing else.
TEST(AdsHarness, ARunRepeatsWithItsSeed) {
    HarnessRun a = harness("fill=0.5,latency=0.2", "9"), b = harness("fill=0.5,latency=0.2", "9");
    ASSERT_EQ(a.status, 0);
    ASSERT_EQ(b.status, 0);
    EXPECT_EQ(a.dump["ads"], b.dump["ads"]);
}

// A refused sign-in must not end the run: the exit status is still 0, the dump says not signed in,
// and the game's own log line shows that it received the refusal.
TEST(AdsHarness, ARefusedSignInIsInTheDump) {
    HarnessRun r = harness("signin=fail");
    ASSERT_EQ(r.status, 0);
    EXPECT_FALSE(r.dump["gamesService"]["signedIn"].get<bool>());
    bool logged = false;
    for (auto& l : r.dump["log"]) logged = logged || l == "Login Failed";
    EXPECT_TRUE(logged);
}

// The script presses the close button at 1.0, so the splash must close then, within 0.05. Left
// alone in the full-fill test it stays for three seconds, so a close this early comes from the
// press.
TEST(AdsHarness, AScriptCanPressATestAdsButtons) {
    HarnessRun r = harness("latency=0.3", "5", R"({"t":1.0,"click":"CloseTestAd"})" "\n");
    ASSERT_EQ(r.status, 0) << "the splash's close button is there to press";
    double closed = -1.0;
    for (auto& e : r.dump["ads"])
        if (e.value("ad", "") == "splash 1" && e.value("answer", "") == "closed") closed = e["time"].get<double>();
    EXPECT_NEAR(closed, 1.0, 0.05);
}

}  // namespace
