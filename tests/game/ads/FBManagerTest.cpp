/*
 * Tests of how FBManager loads, shows, replaces and disposes of native network ads. Most build a
 * scene with an AdManager and an FBManager, call the ad callbacks by hand on the fakes and move
 * the app's clock forward, because new loads come from a check that runs about once a second. The
 * ads are then counted to tell whether a check started a load or left one alone. The last test
 * runs the built program against a simulated slow network and reads the times from its dump.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>

#include "game/ads/AdsFixture.h"
#include "game/ads/AdManager.h"
#include "game/ads/FBManager.h"

namespace {

using adstest::AdsFixture;
using game::AdManager;
using game::FBManager;
using game::NativeBannerPosition;

// Sequences 0 and 3 hold the single step "EMPTY", which leaves a log line of that text, so a
// fallback can be seen without a real network. Sequences 1 and 2 are empty.
const char* kAdManager = R"({"name": "AdManager", "components": [{"type": "AdManager", "adSequences": [
    {"adSequence": ["EMPTY"], "skipFirst": false}, {}, {},
    {"adSequence": ["EMPTY"], "skipFirst": false}]}]})";

// The raw text stops just before the value of isRewardedUsed; the flag and the closing brackets
// are added after it.
std::string fbObject(bool rewarded) {
    return std::string(R"({"name": "FBManager", "components": [{"type": "FBManager", "BannerID": "fb-banner",
        "InitID": "fb-interstitial", "NativeID": "fb-native", "NativeBannerID": "fb-native-banner",
        "RewardedID": "fb-rewarded", "isRewardedUsed": )") +
           (rewarded ? "true" : "false") + "}]}";
}

class FBManagerTest : public AdsFixture {
protected:
    // Building the scene already starts the first loads, so one interstitial, and one rewarded
    // video if used, exist when this returns.
    FBManager& start(bool rewarded = true) {
        scene(0, std::string("[") + kAdManager + ", " + fbObject(rewarded) + "]");
        FBManager* m = find<FBManager>();
        // EXPECT rather than ASSERT, since an ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_NE(m, nullptr);
        return *m;
    }
    // Gives the newest ad at the time of the call, so after a reload it names the successor; keep
    // a reference to go on with the older one. The list must not be empty, which rules out
    // rewarded() after start(false).
    adstest::FakeNativeInterstitial& interstitial() { return *native->interstitials.back(); }
    adstest::FakeNativeRewarded& rewarded() { return *native->rewarded.back(); }
    AdManager& adManager() { return *find<AdManager>(); }
    // Every interstitial still waiting for its answer is told there is no fill.
    void failPendingInterstitials() {
        // Walking the list directly works because a failure creates no new ad on the spot; the
        // next check does. Disposed ads have been replaced and are skipped.
        for (auto& i : native->interstitials)
            if (!i->disposed) i->InterstitialAdDidFailWithError("No fill");
    }
};

// A slow network (an answer after several checks) still gets to answer: the checks leave the load be.
TEST_F(FBManagerTest, ALoadStillInFlightIsNotReplaced) {
    FBManager& m = start();
    ASSERT_EQ(native->interstitials.size(), 1u);
    ASSERT_EQ(native->rewarded.size(), 1u);
    EXPECT_EQ(interstitial().placementId, "fb-interstitial");
    EXPECT_EQ(rewarded().placementId, "fb-rewarded");
    EXPECT_EQ(interstitial().owner, &find<FBManager>()->object());
    // Long enough for several checks, none of which has an answer to go by.
    app.seconds(5.0f);
    EXPECT_EQ(native->interstitials.size(), 1u);
    EXPECT_EQ(native->rewarded.size(), 1u);
    // A count of 1 also rules out that the same ad was asked to load again.
    EXPECT_EQ(interstitial().loads, 1);
    EXPECT_EQ(rewarded().loads, 1);
    EXPECT_FALSE(interstitial().disposed);
    interstitial().InterstitialAdDidLoad();
    rewarded().RewardedVideoAdDidLoad();
    EXPECT_TRUE(m.interstitialLoadedForTest());
    EXPECT_TRUE(m.rewardedLoadedForTest());
    app.seconds(3.0f);
    EXPECT_EQ(native->interstitials.size(), 1u) << "a loaded ad is kept";
    EXPECT_EQ(native->rewarded.size(), 1u);
}

// A failed load is retried by the next check, about a second later, not at once; the failed ad is
// disposed when its successor takes its place.
TEST_F(FBManagerTest, AFailedLoadIsRetriedByTheNextCheck) {
    start();
    // A check falls once the second is used up: with frames of 1/64 s, every 65th frame.
    struct Check {
        int frames;
        size_t loads;
    };
    // Frames run so far. The totals in the table are cumulative, so each row only runs the
    // difference from the row before.
    int done = 0;
    size_t answered = 0;
    // Checks fall in frames 65, 130 and 195. So 60 frames give the first load only, 66 give two,
    // 129 still two, 131 three and 196 four.
    for (const Check& c : {Check{60, 1}, Check{66, 2}, Check{129, 2}, Check{131, 3}, Check{196, 4}}) {
        SCOPED_TRACE(c.frames);
        for (; done < c.frames; ++done) {
            // Each new load fails as soon as it is made.
            for (; answered < native->interstitials.size(); ++answered) {
                // One index serves both lists because both ads fail together and are retried by
                // the same check, so the lists grow in step.
                native->interstitials[answered]->InterstitialAdDidFailWithError("No fill");
                native->rewarded[answered]->RewardedVideoAdDidFailWithError("No fill");
            }
            // A frame of 1/64 s is exact in binary, so the sums carry no rounding that could move
            // a check to another frame.
            app.frames(1, 1.0f / 64.0f);
        }
        EXPECT_EQ(native->interstitials.size(), c.loads);
        EXPECT_EQ(native->rewarded.size(), c.loads);
    }
    for (size_t i = 0; i < native->interstitials.size(); ++i) {
        SCOPED_TRACE(i);
        // Failing alone does not dispose of an ad: the last one has failed too, but nothing has
        // taken its place yet.
        bool last = i + 1 == native->interstitials.size();
        EXPECT_EQ(native->interstitials[i]->disposed, !last);
        EXPECT_EQ(native->rewarded[i]->disposed, !last);
        EXPECT_EQ(native->interstitials[i]->loads, 1);
    }
    // The retry that answers is kept.
    interstitial().InterstitialAdDidLoad();
    // This ad was told of a failure before frame 196, yet a later load answer still counts while
    // it is the current one. Only interstitials are compared, since the fourth rewarded video has
    // failed and is due for a retry.
    app.seconds(2.0f);
    EXPECT_EQ(native->interstitials.size(), 4u);
    EXPECT_TRUE(adstest::logHas("RewardedVideo ad failed to load with error: No fill"));
}

TEST_F(FBManagerTest, ALoadedAdIsKeptAndAFailedOneRetried) {
    start();
    interstitial().InterstitialAdDidLoad();
    rewarded().RewardedVideoAdDidFailWithError("No fill");
    // The first check retries the rewarded video; the later ones find that retry unanswered and
    // leave it, so the count stops at two.
    app.seconds(3.5f);
    EXPECT_EQ(native->interstitials.size(), 1u);
    EXPECT_EQ(native->rewarded.size(), 2u) << "one retry, still loading";
    EXPECT_TRUE(native->rewarded[0]->disposed);
    EXPECT_TRUE(adstest::logHas("Interstitial ad loaded."));
    EXPECT_TRUE(adstest::logHas("RewardedVideo ad failed to load with error: No fill"));
}

TEST_F(FBManagerTest, ShowingAnInterstitialStartsANewLoadAtTheNextCheck) {
    FBManager& m = start();
    interstitial().InterstitialAdDidLoad();
    // Half a second in, the show falls between two checks, so the new load can be told apart from
    // the show itself.
    app.seconds(0.5f);
    m.ShowInterstitial();
    EXPECT_EQ(interstitial().shows, 1);
    // The loaded mark goes with the show, without waiting for a callback from the ad.
    EXPECT_FALSE(m.interstitialLoadedForTest());
    app.seconds(1.1f);
    ASSERT_EQ(native->interstitials.size(), 2u);
    // The shown ad closes after the fresh one started: that one keeps loading.
    auto& shown = *native->interstitials[0];
    shown.InterstitialAdDidClose();
    EXPECT_TRUE(shown.disposed);
    // Closing must dispose of the ad that closed, not whichever one the manager holds at that
    // moment.
    EXPECT_FALSE(interstitial().disposed);
    interstitial().InterstitialAdDidLoad();
    EXPECT_TRUE(m.interstitialLoadedForTest());
    EXPECT_TRUE(adstest::logHas("Interstitial ad did close."));
}

TEST_F(FBManagerTest, NothingLoadedFallsBackToTheAdManager) {
    struct Case {
        const char* name;
        bool rewardedUsed;
        bool rewardedCall;
        int expectedSequence;  // -1: none asked for
    };
    for (const Case& c : {Case{"interstitial", true, false, 0}, Case{"rewarded video", true, true, 3},
                          Case{"rewarded video not used", false, true, -1}}) {
        SCOPED_TRACE(c.name);
        // The manager outlives scene changes, so each case clears the world itself, inactive
        // objects included. The frame that follows lets the destruction take effect.
        for (auto* old : world().findComponents<carrot::Component>(true)) world().destroy(old->object());
        app.frames(1);
        FBManager& m = start(c.rewardedUsed);
        // Neither fallback uses sequence 1, so a current sequence of 0 or 3 proves that one was
        // asked for and 1 proves that none was.
        adManager().ShowSequence(1);  // an empty sequence: marks the current sequence
        // The network's lists carry on from case to case, so the counts are compared with these
        // and not with fixed numbers.
        size_t interstitials = native->interstitials.size(), rewardedAds = native->rewarded.size();
        carrot::Log::clear();
        // No ad has been answered at this point, so neither call has anything to show.
        c.rewardedCall ? m.ShowRewardedVideo() : m.ShowInterstitial();
        if (c.expectedSequence < 0) {
            EXPECT_EQ(adManager().currentSequence(), 1);
            // With rewarded videos not in use the call has no effect that can be seen, not even a
            // log line.
            EXPECT_TRUE(carrot::Log::lines().empty());
        } else {
            EXPECT_EQ(adManager().currentSequence(), c.expectedSequence);
            EXPECT_TRUE(adstest::logHas("EMPTY"));
        }
        // The fallback starts no load of its own; that is left to the check.
        EXPECT_EQ(native->interstitials.size(), interstitials);
        EXPECT_EQ(native->rewarded.size(), rewardedAds);
    }
}

TEST_F(FBManagerTest, RewardedVideosAreNeverLoadedWhenNotUsed) {
    start(false);
    for (int i = 0; i < 3; ++i) {
        // Without an answer the load would count as in flight and no check would replace it. One
        // load at the start and three retries make the four below.
        failPendingInterstitials();
        app.seconds(1.1f);
    }
    EXPECT_TRUE(native->rewarded.empty());
    EXPECT_EQ(native->interstitials.size(), 4u) << "the interstitial is still checked";
}

TEST_F(FBManagerTest, ACompletedRewardedVideoGivesNothing) {
    FBManager& m = start();
    // The probe on "Canvas" would count a reward if one were given. The manager and its loaded ad
    // come through this scene change, so m stays usable.
    scene(1, R"([{"name": "Canvas", "components": [{"type": "RewardProbe"}]}])");
    rewarded().RewardedVideoAdDidLoad();
    m.ShowRewardedVideo();
    ASSERT_EQ(rewarded().shows, 1);
    // The order of a completed view: the success, then the close, then the end of the activity,
    // which logs nothing once the ad was closed.
    rewarded().RewardedVideoAdDidSucceed();
    rewarded().RewardedVideoAdDidClose();
    rewarded().RewardedVideoAdActivityDestroyed();
    EXPECT_EQ(find<adstest::RewardProbe>()->gives, 0);
    EXPECT_TRUE(rewarded().disposed);
    EXPECT_TRUE(adstest::logHas("Rewarded video ad validated by server"));
    EXPECT_TRUE(adstest::logHas("Rewarded video ad did close."));
    EXPECT_FALSE(adstest::logHas("Rewarded video activity destroyed without being closed first."));
}

TEST_F(FBManagerTest, CallbackLogLines) {
    start();
    auto& i = interstitial();
    auto& r = rewarded();
    // Drops the lines written during the start, because the whole log is compared below.
    carrot::Log::clear();
    i.InterstitialAdDidFailWithError("Timeout");
    i.InterstitialAdWillLogImpression();
    i.InterstitialAdDidClick();
    i.InterstitialAdActivityDestroyed();  // not closed first
    r.RewardedVideoAdWillLogImpression();
    r.RewardedVideoAdDidClick();
    r.RewardedVideoAdDidFail();
    r.RewardedVideoAdActivityDestroyed();
    // Comparing the full list checks the order and also that no callback wrote an extra line.
    EXPECT_EQ(carrot::Log::lines(),
              (std::vector<std::string>{"Interstitial ad failed to load with error: Timeout",
                                        "Interstitial ad logged impression.", "Interstitial ad clicked.",
                                        "Interstitial activity destroyed without being closed first.",
                                        "Game should resume.", "RewardedVideo ad logged impression.",
                                        "RewardedVideo ad clicked.",
                                        "Rewarded video ad not validated, or no response from server",
                                        "Rewarded video activity destroyed without being closed first.",
                                        "Game should resume. User should not get a reward."}));
    // The second half uses the same interstitial. The close makes the destroyed callback silent,
    // so two lines are expected from three calls.
    carrot::Log::clear();
    i.InterstitialAdDidLoad();
    i.InterstitialAdDidClose();
    i.InterstitialAdActivityDestroyed();  // after a normal close
    EXPECT_EQ(carrot::Log::lines(),
              (std::vector<std::string>{"Interstitial ad loaded.", "Interstitial ad did close."}));
}

TEST_F(FBManagerTest, ALateAnswerOfAReplacedAdDoesNotMarkItsSuccessorLoaded) {
    FBManager& m = start();
    // The reference stays good after the ad is replaced: the network's list owns the ad, and
    // growing the list moves only the pointers.
    auto& first = interstitial();
    first.InterstitialAdDidFailWithError("Timeout");
    app.seconds(1.1f);
    ASSERT_EQ(native->interstitials.size(), 2u);
    // The first ad answers after its successor was created, so its callback must not touch the
    // mark that now belongs to the second.
    first.InterstitialAdDidLoad();
    EXPECT_FALSE(m.interstitialLoadedForTest());
    // One more check passes, and it must neither replace the second ad nor take it for failed.
    app.seconds(1.0f);
    EXPECT_EQ(native->interstitials.size(), 2u) << "the successor is still loading";
    interstitial().InterstitialAdDidLoad();
    EXPECT_TRUE(m.interstitialLoadedForTest());
}

TEST_F(FBManagerTest, BannerIsReplacedAndShownWhereTheLastCallAsked) {
    FBManager& m = start();
    // This banner is replaced before it has answered; the second call disposes of it at once.
    m.ShowBanner(NativeBannerPosition::TOP);
    m.ShowBanner(NativeBannerPosition::BOTTOM);
    ASSERT_EQ(native->banners.size(), 2u);
    auto& first = *native->banners[0];
    auto& second = *native->banners[1];
    EXPECT_TRUE(first.disposed);
    EXPECT_EQ(second.placementId, "fb-banner");
    EXPECT_EQ(second.size, game::NativeBannerSize::BANNER_HEIGHT_50);
    // The banner appears when its load is answered, not when it is asked for, and at the position
    // of the last ShowBanner() call.
    second.AdViewDidLoad();
    EXPECT_EQ(second.shownAt, std::vector<NativeBannerPosition>{NativeBannerPosition::BOTTOM});
    second.AdViewDidFailWithError("No fill");
    second.AdViewWillLogImpression();
    second.AdViewDidClick();
    EXPECT_TRUE(adstest::logHas("Banner failed to load with error: No fill"));
    EXPECT_TRUE(adstest::logHas("Banner logged impression."));
    EXPECT_TRUE(adstest::logHas("Banner clicked."));
    m.HideBanner();
    // Hiding disposes of the banner, so showing one again means a new ad and a new load.
    EXPECT_TRUE(second.disposed);
    carrot::Log::clear();
    m.HideBanner();  // no banner
    // The line is written whether or not there was a banner to remove.
    EXPECT_EQ(carrot::Log::lines(), std::vector<std::string>{"AdViewTest was destroyed!"});
}

TEST_F(FBManagerTest, DestroyingDisposesTheInterstitialAndRewardedButNotTheBanner) {
    FBManager& m = start();
    m.ShowBanner(NativeBannerPosition::TOP);
    world().destroy(m.object());
    // The destruction takes effect in this frame, so m must not be used from here on.
    app.frames(1);
    EXPECT_TRUE(interstitial().disposed);
    EXPECT_TRUE(rewarded().disposed);
    // The banner is left undisposed when the manager goes, so its callbacks can still arrive.
    EXPECT_FALSE(native->banners[0]->disposed);
    carrot::Log::clear();
    interstitial().InterstitialAdDidClose();  // a late answer after the manager is gone
    native->banners[0]->AdViewDidLoad();
    // A banner answered after the manager is gone is not shown.
    EXPECT_TRUE(native->banners[0]->shownAt.empty());
}

TEST_F(FBManagerTest, LaterCopiesStayAliveAndPoll) {
    FBManager& first = start();
    // The first manager survives the reload and the scene brings its own, so two exist side by
    // side.
    scene(0, "[" + fbObject(true) + "]");  // the first scene again
    app.frames(1);
    EXPECT_EQ(count<FBManager>(), 2u);
    FBManager* copy = nullptr;
    // Picks the manager that is not the first one; with two in the world that is the new copy.
    for (FBManager* m : world().findComponents<FBManager>()) copy = m != &first ? m : copy;
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(FBManager::Instance(), copy);  // the last to start is recorded
    size_t before = native->interstitials.size();
    // Both managers have a load in flight, and both must fail for both to retry: hence two more
    // ads after the next check.
    failPendingInterstitials();
    app.seconds(1.1f);
    EXPECT_EQ(native->interstitials.size(), before + 2);  // both poll
    // The recorded copy goes with its scene; the survivor is found again.
    scene(1, "[]");
    app.frames(1);
    EXPECT_EQ(FBManager::Instance(), &first);
}

// The harness against a native network that answers after 1.5 s: the interstitial loads; with no fill
// a failed load is retried by the next check, one load at a time, each failed ad disposed.
struct SlowNetworkCase {
    const char* what;
    const char* ads;
    bool fills;
};

class FBManagerHarness : public ::testing::TestWithParam<SlowNetworkCase> {};

TEST_P(FBManagerHarness, ASlowNetworkGetsToAnswer) {
    const SlowNetworkCase& c = GetParam();
    testing_support::TempDir dir;
    std::string dump = (dir.path / "dump.json").string();
    // The run gets a fixed seed, and its data, dump and output all go to a temporary directory, so
    // it shares no files with other runs.
    std::string cmd = std::string(CARROT_BINARY) + " --headless --seconds 20 --seed 2 --ads " + c.ads +
                      " --data-dir " + (dir.path / "data").string() + " --dump " + dump + " > " +
                      (dir.path / "out.txt").string() + " 2>&1";
    // Stops here if the program fails, since the dump could then be absent or incomplete.
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream in(dump);
    carrot::Json d = carrot::Json::parse(in);
    struct Ad {
        // Times are in seconds from the dump, and -1 means that the event did not happen. The
        // check on the last ad relies on that.
        double created = -1, answered = -1, disposed = -1;
        std::string answer;
    };
    std::map<std::string, Ad> ads;
    // The map sorts by name, so the order of creation is kept apart here.
    std::vector<std::string> order;
    for (auto& e : d["ads"]) {
        if (e.value("network", "") != "native") continue;
        std::string name = e.value("ad", "");
        // Searching backwards from position 0 can only match at the start, which makes this a
        // prefix test.
        if (name.rfind("native interstitial", 0) != 0) continue;
        Ad& a = ads[name];
        double t = e.value("time", -1.0);
        if (e.value("request", "") == "create") a.created = t, order.push_back(name);
        if (e.value("request", "") == "dispose") a.disposed = t;
        // Requests and answers are separate facts of an entry, so each is looked at on its own and
        // joined by the ad's name.
        if (e.contains("answer")) a.answered = t, a.answer = e["answer"];
    }
    ASSERT_FALSE(order.empty());
    if (c.fills) {
        ASSERT_EQ(order.size(), 1u) << "one interstitial, kept";
        EXPECT_EQ(ads[order[0]].answer, "loaded");
        EXPECT_NEAR(ads[order[0]].answered, 1.5, 0.05);
        return;
    }
    // One load every two seconds at most: 1.5 s in flight, then the next check.
    EXPECT_GE(order.size(), 9u);
    EXPECT_LE(order.size(), 11u);
    // Compares neighbours, so it stops one short; the last ad has no successor and is checked
    // after the loop.
    for (size_t i = 0; i + 1 < order.size(); ++i) {
        SCOPED_TRACE(order[i]);
        const Ad& a = ads[order[i]];
        const Ad& next = ads[order[i + 1]];
        EXPECT_EQ(a.answer, "failed");
        EXPECT_GT(next.created, a.answered) << "no load while one is in flight";
        // One second between checks plus 0.05 s for the length of a frame.
        EXPECT_LE(next.created, a.answered + 1.05) << "retried by the next check";
        EXPECT_GE(a.disposed, a.answered) << "disposed once replaced";
        // The old ad goes no later than its successor is created, so the manager does not hold two
        // at once.
        EXPECT_LE(a.disposed, next.created);
    }
    EXPECT_LT(ads[order.back()].disposed, 0.0) << "the latest one is still the manager's";
}

// Both cases answer after 1.5 s, longer than one check interval, so a check always falls inside a
// load. The names keep to letters and underscores because gtest does not accept other punctuation
// in them.
INSTANTIATE_TEST_SUITE_P(Cases, FBManagerHarness,
                         ::testing::Values(SlowNetworkCase{"fills", "native.latency=1.5", true},
                                           SlowNetworkCase{"never_fills", "native.latency=1.5,native.fill=0", false}),
                         [](const auto& i) { return std::string(i.param.what); });

}  // namespace
