// The ad layer with the first scene of the content data against the sandbox networks under fixed settings:
// what a player meets at the first death, at a revive and when nothing fills.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/ui/UiSystem.h"
#include "game/ads/AdManager.h"
#include "game/ads/AdsFixture.h"
#include "game/ads/FBManager.h"
#include "sdk/Sandbox.h"
#include "sdk/SandboxSettings.h"
#include "support/TestApp.h"

namespace {

using adstest::RewardProbe;
using game::AdManager;

// A load is answered after 0.5 s and a video closes after 2 s; the waits in the tests are chosen
// around these two numbers. A fill of 1 answers loads with an ad, 0 with none.
sdk::SandboxSettings fixed(double fill, sdk::RewardEnd reward = sdk::RewardEnd::Finish) {
    sdk::SandboxSettings s;
    s.fill = fill;
    s.latency = 0.5;
    s.reward = reward;
    s.autoclose = 2.0;
    return s;
}

// The content's app signature, read from the first scene.
std::string contentSignature() {
    // Read from the content so that the test holds no copy of the signature. The first AdManager
    // found wins. Without one the result is empty, and callers must check the length before
    // searching: an empty string is found in every text.
    carrot::Json first = carrot::Content::readJson("scenes/first.json");
    for (auto& o : first["objects"])
        for (auto& c : o.value("components", carrot::Json::array()))
            if (c.value("type", "") == "AdManager") return c.value("aSChartboostSignature", "");
    return "";
}

class SandboxFlow : public ::testing::Test {
protected:
    // The probe type has to be registered before `launch` loads a scene that names it.
    SandboxFlow() { adstest::registerProbe(); }

    // A launch of the app: the first scene of the content data, then the loading ad request, then the
    // game scene.
    void launch(const sdk::SandboxSettings& s) {
        // Can be called repeatedly in one test. The old app is destroyed before the next is made,
        // so two never exist together, and `sandbox` is cleared first because it would point into
        // the old one.
        sandbox = nullptr;
        running.reset();
        running = std::make_unique<testing_support::TestApp>(11);
        // The networks are set up before the first scene, whose ad objects use them.
        sandbox = &sdk::setupSandbox(*running->app, s);
        app()->scenes().loadList();
        app()->scenes().switchTo(0);
        app().frames(1);
        // A failed assertion here leaves only `launch`, not the test that called it.
        ASSERT_NE(AdManager::Instance(), nullptr);
        AdManager::Instance()->ShowSequence(3);  // the scene loader asks once, at 90 %
        app().seconds(0.2f);
        carrot::Json game{{"objects", carrot::Json::parse(R"([{"name": "Canvas", "components": [{"type": "RewardProbe"}]}])")}};
        app()->scenes().switchTo(1, &game);
        app().frames(1);
    }
    RewardProbe& probe() { return *app().world().find("Canvas")->getComponent<RewardProbe>(); }
    AdManager& ads() { return *AdManager::Instance(); }
    // Counts record entries whose network and request match exactly and whose ad name begins with
    // the prefix. `rfind(adPrefix, 0)` looks at position 0 only, so "interstitial" does not match
    // "native interstitial".
    size_t recorded(const std::string& network, const std::string& adPrefix, const std::string& request) {
        size_t n = 0;
        for (auto& e : sandbox->adsRecord())
            if (e.value("network", "") == network && e.value("request", "") == request &&
                e.value("ad", "").rfind(adPrefix, 0) == 0)
                ++n;
        return n;
    }

    testing_support::TestApp& app() { return *running; }
    std::unique_ptr<testing_support::TestApp> running;
    sdk::Sandbox* sandbox = nullptr;
};

TEST_F(SandboxFlow, ARewardedVideoIsReadyByTheFirstDeath) {
    launch(fixed(1.0));
    app().seconds(3.0f);  // a short first run
    EXPECT_TRUE(ads().IsRewardReady());
}

TEST_F(SandboxFlow, NothingIsReadyWhenNothingFills) {
    launch(fixed(0.0));
    app().seconds(3.0f);
    EXPECT_FALSE(ads().IsRewardReady());
}

TEST_F(SandboxFlow, TheReviveButtonsFirstPressPlaysARewardedVideo) {
    struct Case {
        sdk::RewardEnd end;
        int gives, fails;
    };
    // A skipped video is neither a reward nor a failure, so both counts stay 0. Each case launches
    // anew and starts with a fresh probe.
    for (const Case& c : {Case{sdk::RewardEnd::Finish, 1, 0}, Case{sdk::RewardEnd::Skip, 0, 0},
                          Case{sdk::RewardEnd::Fail, 0, 1}}) {
        SCOPED_TRACE(static_cast<int>(c.end));
        launch(fixed(1.0, c.end));
        app().seconds(3.0f);
        ASSERT_TRUE(ads().IsRewardReady());
        ads().HideBanner();
        ads().ShowSequence(2);
        app().seconds(2.5f);  // the test video closes by itself after 2 s
        EXPECT_EQ(probe().gives, c.gives);
        EXPECT_EQ(probe().fails, c.fails);
    }
}

TEST_F(SandboxFlow, ASecondDeathCanBeRevivedToo) {
    launch(fixed(1.0));
    for (int death = 1; death <= 3; ++death) {
        SCOPED_TRACE(death);
        // The wait gives the next video time to load after the last one was used up. The probe is
        // not reset between deaths, so `gives` runs 1, 2, 3.
        app().seconds(4.0f);
        ASSERT_TRUE(ads().IsRewardReady());
        ads().ShowSequence(2);
        app().seconds(2.5f);
        EXPECT_EQ(probe().gives, death);
    }
}

TEST_F(SandboxFlow, WithNoFillTheInterstitialStopsAfterTwentyRetries) {
    launch(fixed(0.0));
    ads().ShowSequence(0);  // the first game over shows nothing
    ads().ShowSequence(0);  // the banner network's interstitial is asked for
    // 21 answers at 0.5 s each take 10.5 s, so there is time left in which a further retry would
    // show. The expected 21 is the first try plus 20 retries, each with an interstitial of its
    // own.
    app().seconds(30.0f);
    EXPECT_EQ(recorded("banner", "interstitial", "load"), 21u);
    EXPECT_EQ(recorded("banner", "interstitial", "create"), 21u);
}

TEST_F(SandboxFlow, TheNativeManagerKeepsOneInterstitialLoaded) {
    launch(fixed(1.0));
    app().seconds(5.0f);
    // One create after 5 s: a loaded interstitial is kept and not asked for again.
    EXPECT_EQ(recorded("native", "native interstitial", "create"), 1u);
    EXPECT_TRUE(game::FBManager::Instance()->interstitialLoadedForTest());
}

TEST_F(SandboxFlow, TheAppSignatureReachesNeitherTheLogNorTheRecordNorTheScreen) {
    std::string secret = contentSignature();
    ASSERT_GE(secret.size(), 16u);
    launch(fixed(1.0));
    ads().ShowSequence(0);
    ads().ShowSequence(0);
    ads().ShowSequence(0);
    ads().ShowBanner();
    for (int i = 0; i < 4; ++i) {
        app().frames(30);
        for (auto& it : app().world().ensureSystem<carrot::UiSystem>().collectDrawItems())
            EXPECT_EQ(it.text.find(secret), std::string::npos) << it.text;
    }
    ASSERT_GT(carrot::Log::lines().size(), 0u);
    for (auto& line : carrot::Log::lines()) EXPECT_EQ(line.find(secret), std::string::npos) << line;
    EXPECT_EQ(sandbox->adsRecord().dump().find(secret), std::string::npos);
    EXPECT_EQ(app()->harness().dump().dump().find(secret), std::string::npos);
}

TEST(HarnessDump, TheAppSignatureIsNotInTheDumpOrTheOutput) {
    // contentSignature reads through the content folder, so this object must exist before the
    // call, though nothing else uses it.
    testing_support::TestApp forContent;  // sets the content folder
    std::string secret = contentSignature();
    ASSERT_GE(secret.size(), 16u);
    testing_support::TempDir dir;
    std::string dump = (dir.path / "dump.json").string();
    std::string out = (dir.path / "out.txt").string();
    // Runs the real program as a separate process. `2>&1` comes after the file redirection, so
    // error output lands in the same file.
    std::string cmd = std::string(CARROT_BINARY) + " --headless --seconds 8 --seed 3 --ads fill=1,latency=0.2,autoclose=1" +
                      " --data-dir " + (dir.path / "data").string() + " --dump " + dump + " > " + out + " 2>&1";
    int rc = std::system(cmd.c_str());
    ASSERT_EQ(rc, 0) << cmd;
    for (const std::string& file : {dump, out}) {
        std::ifstream in(file);
        std::stringstream ss;
        ss << in.rdbuf();
        EXPECT_EQ(ss.str().find(secret), std::string::npos) << file;
        // A dump that could not be read would give an empty text and pass the search above;
        // finding the "ads" key rules that out.
        if (file == dump) {
            EXPECT_NE(ss.str().find("\"ads\""), std::string::npos);
        }
    }
}

}  // namespace
