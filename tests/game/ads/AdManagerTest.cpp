#include <gtest/gtest.h>

#include <functional>

#include "game/ads/AdsFixture.h"
#include "engine/core/Time.h"
#include "game/ads/AdManager.h"
#include "game/ads/Testing.h"

namespace {

using adstest::AdsFixture;
using adstest::RewardProbe;
using adstest::Shows;
using game::AdManager;
using game::ShowResult;

// An ad manager object with the given sequences (a JSON list) and other fields (JSON object members).
std::string managerObject(const std::string& sequences, const std::string& extra = "") {
    // The identifiers written here are the ones later tests expect back from the networks and in
    // the log, such as cb-app in kCbInit. The extra members are joined with a comma added here, so
    // callers pass them without a leading one.
    return R"({"name": "AdManager", "components": [{"type": "AdManager", "adSequences": )" + sequences +
           R"(, "aSAdmobBannerID": "banner-unit", "aSAdmobInterstitialID": "interstitial-unit",
              "aSChartboostID": "cb-app", "aSChartboostSignature": "cb-signature-7f3a",
              "aSVideoAdsID": "video-game")" +
           (extra.empty() ? "" : ", " + extra) + "}]}";
}

// The object's name matters: probe() finds it by "Canvas", and the manager makes no screen call
// when that object has no RewardProbe.
const char* kCanvas = R"({"name": "Canvas", "components": [{"type": "RewardProbe"}]})";

class AdManagerTest : public AdsFixture {
protected:
    // The manager lives in the first scene; the game scene holds the screen controller.
    // A manager as at a new launch: any earlier one is gone first.
    AdManager& manager(const std::string& sequences, const std::string& extra = "") {
        // A manager that loads while an earlier one is alive removes itself, so old ones are
        // destroyed and a frame is run before the new scene comes in. Without this, a second call
        // in one test would hand back the old manager with its old settings.
        for (AdManager* old : world().findComponents<AdManager>(true)) world().destroy(old->object());
        app.frames(1);
        scene(0, "[" + managerObject(sequences, extra) + "]");
        AdManager* m = find<AdManager>();
        EXPECT_NE(m, nullptr);
        return *m;
    }
    // Each call builds a new screen, so the probe's counts start from zero again, while the
    // manager keeps its sequence positions.
    void gameScene(bool withCanvas = true) { scene(1, withCanvas ? std::string("[") + kCanvas + "]" : "[]"); }
    // Looks the probe up anew on each call, since a scene load leaves an older pointer dangling.
    // Gives null both without a Canvas and with a Canvas that has no RewardProbe.
    RewardProbe* probe() {
        carrot::Object* c = world().find("Canvas");
        return c ? c->getComponent<RewardProbe>() : nullptr;
    }
    // Copies the lines written since the log had the given length. The log must not be cleared
    // between taking that length and this call, or the start would lie past the end.
    std::vector<std::string> newLines(size_t from) {
        auto& l = carrot::Log::lines();
        return std::vector<std::string>(l.begin() + static_cast<long>(from), l.end());
    }
};

// ---- sequence rules ----

struct Ready {
    // What each network can deliver during a case. Fields a case leaves out stay false, so
    // {.videoDefault = true} means that the skippable video is the single ad to be had.
    bool cachedInterstitial = false, cachedRewarded = false, videoDefault = false, videoRewarded = false;
    bool bannerNetworkFills = false;
};

// What one ShowSequence(0) call must leave behind. The first log line is the position after the
// advance, the second the code of the entry just used, and then come the network's own lines. So
// "1", "CHARTBOOST" means that entry 0 was used and entry 1 is next.
struct Request {
    std::vector<std::string> log;  // every line the request writes
    Shows shows;
    int countAfter;
};

// The requests of a case run in order on one manager, so each expectation builds on the calls
// before it; a row can't be moved or dropped alone.
struct SequenceCase {
    const char* name;
    const char* sequence;  // one AdSequence record, id 0
    Ready ready;
    std::vector<Request> requests;
};

// Expected texts of the networks. Within a case kCbInit appears just at the first use of the
// cached-ad network, because set-up happens once and on demand.
const char* kNotCached = "Chartboost interstitial not cached.";
const char* kCbInit = "Chartboost initialized. key: cb-app";
const char* kCbShown = "Chartboost show interstitial called.";
const char* kNotReady = "Interstitial is not ready yet.";

// With three entries and skipFirst set, the first request writes nothing and leaves the position
// at 0; the next three use entries 0, 1 and 2 and leave it at 1, 2 and 0. A miss still advances
// the position. The failover adds no position or code line of its own: a missed CHARTBOOST that
// falls over to VIDEOADS shows "video" after the same log lines as when nothing fills. A list with
// a single entry wraps at once, so its count stays 0.
const std::vector<SequenceCase> kSequenceCases = {
    {"worked example, nothing fills",
     R"({"adSequence": ["CHARTBOOST", "ADMOBINTERSTITIAL", "VIDEOADS"], "failOver": "VIDEOADS", "skipFirst": true})",
     {},
     {{{}, {}, 0},
      {{"1", "CHARTBOOST", kCbInit, kNotCached}, {}, 1},
      {{"2", "ADMOBINTERSTITIAL", kNotReady}, {}, 2},
      {{"0", "VIDEOADS"}, {}, 0},
      {{"1", "CHARTBOOST", kNotCached}, {}, 1}}},
    {"worked example, only the video network fills: each miss fails over to it, VIDEOADS itself once",
     R"({"adSequence": ["CHARTBOOST", "ADMOBINTERSTITIAL", "VIDEOADS"], "failOver": "VIDEOADS", "skipFirst": true})",
     {.videoDefault = true},
     {{{}, {}, 0},
      {{"1", "CHARTBOOST", kCbInit, kNotCached}, {"video"}, 1},
      {{"2", "ADMOBINTERSTITIAL", kNotReady}, {"video"}, 2},
      {{"0", "VIDEOADS"}, {"video"}, 0}}},
    {"worked example, everything fills",
     R"({"adSequence": ["CHARTBOOST", "ADMOBINTERSTITIAL", "VIDEOADS"], "failOver": "VIDEOADS", "skipFirst": true})",
     {true, true, true, true, true},
     {{{}, {}, 0},
      {{"1", "CHARTBOOST", kCbInit, kCbShown}, {"cached-ad interstitial"}, 1},
      {{"2", "ADMOBINTERSTITIAL"}, {"banner-network interstitial"}, 2},
      {{"0", "VIDEOADS"}, {"video"}, 0},
      {{"1", "CHARTBOOST", kCbShown}, {"cached-ad interstitial"}, 1}}},
    {"skipFirst cleared: the first request shows entry 0",
     R"({"adSequence": ["CHARTBOOST", "VIDEOADS"], "skipFirst": false})",
     {true, true, true, true, true},
     {{{"1", "CHARTBOOST", kCbInit, kCbShown}, {"cached-ad interstitial"}, 1}, {{"0", "VIDEOADS"}, {"video"}, 0}}},
    {"EMPTY counts as shown: no failover, the position advances",
     R"({"adSequence": ["EMPTY", "VIDEOADS"], "failOver": "VIDEOADS", "skipFirst": false})",
     {.videoDefault = true},
     {{{"1", "EMPTY"}, {}, 1}, {{"0", "VIDEOADS"}, {"video"}, 0}}},
    {"a missed entry tries the failover once",
     R"({"adSequence": ["CHARTBOOST"], "failOver": "ADMOBINTERSTITIAL", "skipFirst": false})",
     {.videoDefault = true},
     {{{"0", "CHARTBOOST", kCbInit, kNotCached, kNotReady}, {}, 0},
      {{"0", "CHARTBOOST", kNotCached, kNotReady}, {}, 0}}},
    {"a failover of EMPTY shows nothing more",
     R"({"adSequence": ["CHARTBOOST"], "skipFirst": false})",
     {.videoDefault = true, .videoRewarded = true},
     {{{"0", "CHARTBOOST", kCbInit, kNotCached}, {}, 0}}},
    {"rewarded entries: the cached-ad network's falls over to the video network's",
     R"({"adSequence": ["CHARTBOOSTREWARDEDVIDEO"], "failOver": "VIDEOADSREWARDEDVIDEO", "skipFirst": false})",
     {.videoRewarded = true},
     {{{"0", "CHARTBOOSTREWARDEDVIDEO", kCbInit, kNotCached}, {"video rewardedVideo"}, 0}}},
    {"a rewarded video of the cached-ad network logs the interstitial's texts",
     R"({"adSequence": ["CHARTBOOSTREWARDEDVIDEO"], "failOver": "VIDEOADSREWARDEDVIDEO", "skipFirst": false})",
     {.cachedRewarded = true, .videoRewarded = true},
     {{{"0", "CHARTBOOSTREWARDEDVIDEO", kCbInit, kCbShown}, {"cached-ad rewarded video"}, 0}}},
};

// Runs the table, checking log, shown ads and position after each request, so a wrong step is
// reported at the request where it happens and not at the end of the case.
TEST_F(AdManagerTest, SequenceRules) {
    for (const SequenceCase& c : kSequenceCases) {
        SCOPED_TRACE(c.name);
        // New networks along with a new manager for each case: the table expects the set-up line
        // again in the first cached-ad request of each one.
        freshNetworks();
        // Set before the manager is loaded, so it also holds for a request made as early as that.
        banner->fillAtOnce = c.ready.bannerNetworkFills;
        AdManager& m = manager(std::string("[") + c.sequence + "]");
        carrot::Log::clear();
        for (size_t i = 0; i < c.requests.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "request " << i + 1);
            const Request& r = c.requests[i];
            // Fixed settings: a network that fills always has an ad ready.
            cached->interstitialReady = c.ready.cachedInterstitial;
            cached->rewardedReady = c.ready.cachedRewarded;
            video->defaultReady = c.ready.videoDefault;
            video->rewardedReady = c.ready.videoRewarded;
            // Taken right before the call, so lines of earlier requests in the same case stay out
            // of the comparison.
            size_t logFrom = carrot::Log::lines().size();
            shows.clear();
            m.ShowSequence(0);
            EXPECT_EQ(newLines(logFrom), r.log);
            EXPECT_EQ(shows, r.shows);
            EXPECT_EQ(m.adSequences[0].Count(), r.countAfter);
        }
    }
}

// The entry misses because no ad is ready. Asking the failover too would raise the readiness
// queries to 2, so the count of 1 shows that a failover equal to the entry is passed over.
TEST_F(AdManagerTest, SameCodeFailoverIsNotAskedAgain) {
    AdManager& m = manager(R"([{"adSequence": ["VIDEOADSREWARDEDVIDEO"], "failOver": "VIDEOADSREWARDEDVIDEO",
                                "skipFirst": false}])");
    m.ShowSequence(0);
    EXPECT_EQ(video->readyQueries, 1);
    EXPECT_TRUE(shows.empty());
}

// ShowDefaultFailover takes the code that missed and uses the failover of the sequence requested
// last. After sequence 0 that is VIDEOADS, so a CHARTBOOST miss shows the video; after sequence 1
// it is CHARTBOOST. The EMPTY entries let a sequence become current without adding to the shown
// ads.
TEST_F(AdManagerTest, DefaultFailoverIsTheLastRequestedSequences) {
    AdManager& m = manager(R"([{"adSequence": ["EMPTY"], "failOver": "VIDEOADS", "skipFirst": false},
                              {"adSequence": ["EMPTY"], "failOver": "CHARTBOOST", "skipFirst": false}])");
    video->defaultReady = true;
    cached->interstitialReady = true;
    m.ShowSequence(0);
    m.ShowDefaultFailover(game::AdNetwork::CHARTBOOST);
    m.ShowDefaultFailover(game::AdNetwork::VIDEOADS);  // the same code: nothing
    EXPECT_EQ(shows, Shows{"video"});
    shows.clear();
    m.ShowSequence(1);
    m.ShowDefaultFailover(game::AdNetwork::VIDEOADS);
    EXPECT_EQ(shows, Shows{"cached-ad interstitial"});
}

// An id within the list becomes the current sequence even if it has no entries, while an id
// outside it leaves the current one alone. That matters because the default failover depends on
// the last requested sequence.
TEST_F(AdManagerTest, IdsOutsideTheSequencesAndEmptyListsDoNothing) {
    AdManager& m = manager(R"([{"adSequence": ["EMPTY"], "skipFirst": false}, {"adSequence": []}])");
    m.ShowSequence(0);
    ASSERT_EQ(m.currentSequence(), 0);
    m.ShowSequence(1);  // an empty list: becomes the current sequence, shows and logs nothing
    EXPECT_EQ(m.currentSequence(), 1);
    carrot::Log::clear();
    // With two sequences the valid ids are 0 and 1, so these are one below, one past the end, and
    // one far beyond.
    for (int id : {-1, 2, 99}) {
        SCOPED_TRACE(id);
        m.ShowSequence(id);
        EXPECT_EQ(m.currentSequence(), 1);
    }
    // Asked again after the log was cleared, because the EMPTY request at the start did write
    // lines.
    m.ShowSequence(1);
    EXPECT_TRUE(carrot::Log::lines().empty());
    EXPECT_TRUE(shows.empty());
}

// Reading IsFirst changes it: the first read gives true and later ones false, without moving the
// position. A second read added anywhere before the skip is decided would therefore lose the skip.
// The defaults checked here also apply to records that leave out skipFirst or failOver.
TEST_F(AdManagerTest, IsFirstIsReadOnce) {
    game::AdSequence s;
    EXPECT_TRUE(s.IsFirst());
    EXPECT_FALSE(s.IsFirst());
    EXPECT_EQ(s.Count(), 0);
    EXPECT_TRUE(s.skipFirst);
    EXPECT_EQ(s.failOver, game::AdNetwork::EMPTY);
}

// The skip leaves the position at 0 and the second request moves it to 1. After two reloads the
// next request must give 2; had the state been lost, that request would be skipped again and the
// position would read 0.
TEST_F(AdManagerTest, PositionsSurviveGameSceneReloads) {
    AdManager& m = manager(R"([{"adSequence": ["EMPTY", "EMPTY", "EMPTY"], "skipFirst": true}])");
    gameScene();
    m.ShowSequence(0);  // skipped
    m.ShowSequence(0);
    EXPECT_EQ(m.adSequences[0].Count(), 1);
    gameScene();  // restart
    app.frames(1);
    gameScene();
    app.frames(1);
    ASSERT_EQ(AdManager::Instance(), &m);
    m.ShowSequence(0);
    EXPECT_EQ(m.adSequences[0].Count(), 2);
}

// ShowAd3 requests sequence 0, ShowAd4 sequence 1, ShowAd1 shows the banner and ShowAd2 hides it.
// Neither sequence sets skipFirst, so both have the default skip and need two presses to reach
// position 1.
TEST_F(AdManagerTest, TestButtonsGoThroughTheManagerLikeTheGame) {
    AdManager& m = manager(R"([{"adSequence": ["EMPTY", "EMPTY"]}, {"adSequence": ["EMPTY", "EMPTY"]}])",
                           R"("admobBanner": true)");
    scene(1, R"([{"name": "Tests", "components": [{"type": "Testing"}]}])");
    auto* t = find<game::Testing>();
    ASSERT_NE(t, nullptr);
    t->ShowAd3();  // uses up sequence 0's skip
    EXPECT_EQ(m.adSequences[0].Count(), 0);
    t->ShowAd3();
    EXPECT_EQ(m.adSequences[0].Count(), 1);
    EXPECT_EQ(m.currentSequence(), 0);
    // The skip belongs to each sequence: the one used up for sequence 0 doesn't count here, so the
    // first of these two presses is skipped as well.
    t->ShowAd4();
    t->ShowAd4();
    EXPECT_EQ(m.adSequences[1].Count(), 1);
    EXPECT_EQ(m.currentSequence(), 1);
    t->ShowAd1();
    ASSERT_EQ(banner->banners.size(), 1u);
    EXPECT_EQ(banner->banners[0]->shows, 1);
    t->ShowAd2();
    EXPECT_EQ(banner->banners[0]->hides, 1);
}

// ---- singleton ----

TEST_F(AdManagerTest, LaterCopiesRemoveThemselvesAndTheFirstKeepsItsState) {
    // Two entries make a kept state visible: after one request the position is 1, where a fresh
    // manager would have 0.
    const std::string seq = R"([{"adSequence": ["EMPTY", "EMPTY"], "skipFirst": false}])";
    AdManager& first = manager(seq);
    first.ShowSequence(0);
    scene(0, "[" + managerObject(seq) + "]");  // the first scene loaded again brings a copy
    // Gives the copy a frame to be gone before managers are counted.
    app.frames(1);
    EXPECT_EQ(count<AdManager>(), 1u);
    EXPECT_EQ(AdManager::Instance(), &first);
    EXPECT_EQ(first.adSequences[0].Count(), 1);
    // The copy's subscriptions went with it: one reward reaches the screen once.
    EXPECT_EQ(cached->completeHandlers.size(), 1u);
    // The screen is loaded because rewards are passed on outside scene 0. Had the copy stayed
    // subscribed, the probe could be called twice for one reward.
    gameScene();
    cached->completeRewarded();
    EXPECT_EQ(probe()->gives, 1);
}

// Instance() writes a line each time it is read, so a test that compares the whole log must not
// call it between the clear and the check.
TEST_F(AdManagerTest, EveryAccessToInstanceLogsInitialize) {
    AdManager& m = manager("[]");
    carrot::Log::clear();
    EXPECT_EQ(AdManager::Instance(), &m);
    EXPECT_EQ(AdManager::Instance(), &m);
    EXPECT_EQ(adstest::countLines("initialize called..."), 2u);
}

// Subscriptions follow the enabled state. Enabling again must bring back one handler, not two, or
// a reward would be passed on twice.
TEST_F(AdManagerTest, DisablingUnsubscribesFromTheCachedAdNetwork) {
    AdManager& m = manager("[]");
    EXPECT_EQ(cached->completeHandlers.size(), 1u);
    EXPECT_EQ(cached->failHandlers.size(), 1u);
    m.setEnabled(false);
    EXPECT_TRUE(cached->completeHandlers.empty());
    EXPECT_TRUE(cached->failHandlers.empty());
    m.setEnabled(true);
    EXPECT_EQ(cached->completeHandlers.size(), 1u);
}

// ---- banner ----

TEST_F(AdManagerTest, BannerIsRequestedOnceThenShownAndHidden) {
    // Two ShowBanner calls make one banner with one ad request but two shows: the second call
    // reuses the banner. Once admobBanner is off, the shows stay at 2 while the hides still go up
    // from 1 to 2.
    AdManager& m = manager("[]", R"("admobBanner": true, "admobBannerSize": "MediumRectangle",
                                    "admobBannerPosition": "Bottom")");
    m.ShowBanner();
    m.ShowBanner();
    ASSERT_EQ(banner->banners.size(), 1u);
    auto& b = *banner->banners[0];
    EXPECT_EQ(b.unitId, "banner-unit");
    EXPECT_EQ(b.size, game::AdSize::MediumRectangle);
    EXPECT_EQ(b.position, game::AdPosition::Bottom);
    EXPECT_EQ(b.requests.size(), 1u);
    EXPECT_EQ(b.shows, 2);
    m.HideBanner();
    EXPECT_EQ(b.hides, 1);
    m.admobBanner = false;  // hiding does not look at the setting; showing does
    m.ShowBanner();
    m.HideBanner();
    EXPECT_EQ(b.shows, 2);
    EXPECT_EQ(b.hides, 2);
}

// Neither setting may create a banner. The hide between the two shows checks that hiding without a
// banner is harmless and doesn't change the outcome of the next show.
TEST_F(AdManagerTest, BannerSettingsThatShowNothing) {
    struct Case {
        const char* name;
        const char* fields;
        int sizeCode;  // set after loading: content data refuses a code outside the sizes
    };
    // A sizeCode of -1 means that the size stays as loaded. The second case has banners turned on,
    // so its size code is what stops the request.
    for (const Case& c : {Case{"banners off", R"("admobBanner": false)", -1},
                          Case{"a size code outside the standard sizes", R"("admobBanner": true)", 9}}) {
        SCOPED_TRACE(c.name);
        banner->banners.clear();
        AdManager& m = manager("[]", c.fields);
        if (c.sizeCode >= 0) m.admobBannerSize = static_cast<game::BannerSize>(c.sizeCode);
        m.ShowBanner();
        m.HideBanner();
        m.ShowBanner();
        EXPECT_TRUE(banner->banners.empty());
    }
}

// Built directly and not from content, so this reads the field's own default, with no JSON value
// in between.
TEST_F(AdManagerTest, DefaultBannerSizeIsScreenWide) {
    AdManager m;
    EXPECT_EQ(m.admobBannerSize, game::BannerSize::SmartBanner);
}

// ---- reward readiness and outcome ----

TEST_F(AdManagerTest, IsRewardReadyAsksBothNetworksAndInitialisesNeither) {
    struct Case {
        bool cachedRewarded, videoRewarded, videoDefault, expected;
    };
    AdManager& m = manager("[]");
    for (const Case& c : {Case{false, false, false, false}, Case{true, false, false, true},
                          Case{false, true, false, true}, Case{true, true, false, true},
                          Case{false, false, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.cachedRewarded << c.videoRewarded << c.videoDefault);
        cached->rewardedReady = c.cachedRewarded;
        video->rewardedReady = c.videoRewarded;
        video->defaultReady = c.videoDefault;
        EXPECT_EQ(m.IsRewardReady(), c.expected);
    }
    // Checked after all the queries on one manager: asking whether a reward is ready must not
    // start a network or load an ad as a side effect.
    EXPECT_EQ(cached->initializations, 0);
    EXPECT_EQ(cached->rewardedCaches, 0);
    EXPECT_EQ(video->initializations, 0);
}

// gives and fails are the probe's expected counts after one callback in the given scene; log is
// the one line expected.
struct OutcomeCase {
    ShowResult result;
    int scene;
    int gives, fails;
    const char* log;  // nullptr: none
};

// Finished gives the reward, Failed reports a failure and Skipped calls neither. The log line is
// the same in both scenes; what changes in scene 0 is that the screen isn't called. A result
// outside the three, here 7, does nothing and logs nothing.
TEST_F(AdManagerTest, VideoNetworkOutcomeReachesTheScreenOutsideTheFirstScene) {
    const OutcomeCase cases[] = {
        {ShowResult::Finished, 1, 1, 0, "Ad Finished. Rewarding player..."},
        {ShowResult::Skipped, 1, 0, 0, "Ad skipped. Son, I am dissapointed in you"},
        {ShowResult::Failed, 1, 0, 1, "I swear this has never happened to me before"},
        {static_cast<ShowResult>(7), 1, 0, 0, nullptr},
        {ShowResult::Finished, 0, 0, 0, "Ad Finished. Rewarding player..."},
        {ShowResult::Skipped, 0, 0, 0, "Ad skipped. Son, I am dissapointed in you"},
        {ShowResult::Failed, 0, 0, 0, "I swear this has never happened to me before"},
    };
    AdManager& m = manager("[]");
    for (const OutcomeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "result " << static_cast<int>(c.result) << " in scene " << c.scene);
        // Both branches load a scene, so the probe is new and its counts come from this case
        // alone. Neither scene contains an AdManager, so the first one goes on handling the
        // results.
        if (c.scene == 1)
            gameScene();
        else
            scene(0, std::string("[") + kCanvas + "]");  // a Canvas in the first scene is not the screen
        carrot::Log::clear();
        m.AdCallbackhandler(c.result);
        ASSERT_NE(probe(), nullptr);
        EXPECT_EQ(probe()->gives, c.gives);
        EXPECT_EQ(probe()->fails, c.fails);
        if (c.log)
            EXPECT_EQ(carrot::Log::lines(), std::vector<std::string>{c.log});
        else
            EXPECT_TRUE(carrot::Log::lines().empty());
    }
}

// The events are raised without an ad having been shown, so the manager passes them on by scene
// alone, not by whether it asked for an ad.
TEST_F(AdManagerTest, CachedAdNetworkEventsReachTheScreenOutsideTheFirstScene) {
    manager("[]");
    gameScene();
    cached->completeRewarded();
    cached->failRewardedLoad();  // also when no revive asked for it
    EXPECT_EQ(probe()->gives, 1);
    EXPECT_EQ(probe()->fails, 1);
    // This load brings a new probe with zero counts, so zeros afterwards mean that it was not
    // called.
    scene(0, std::string("[") + kCanvas + "]");
    cached->completeRewarded();
    cached->failRewardedLoad();
    EXPECT_EQ(probe()->gives, 0);
    EXPECT_EQ(probe()->fails, 0);
}

TEST_F(AdManagerTest, ScreenControllerIsLookedUpAgainAfterTheGameSceneReloads) {
    AdManager& m = manager("[]");
    gameScene();
    m.AdCallbackhandler(ShowResult::Finished);
    RewardProbe* before = probe();
    ASSERT_EQ(before->gives, 1);
    // A Ref turns empty once its component is gone, which lets the test make sure that the old
    // screen was really replaced before it goes on.
    carrot::Ref<carrot::Component> old = before->ref();
    gameScene();  // restart: a new screen controller
    ASSERT_FALSE(old);
    m.AdCallbackhandler(ShowResult::Finished);
    cached->failRewardedLoad();
    // The new probe reads 1 for its own reward; the earlier one went to the old probe. A manager
    // that held on to the first screen would leave this at 0.
    EXPECT_EQ(probe()->gives, 1);
    EXPECT_EQ(probe()->fails, 1);
}

// The Canvas here has no probe, and the probe sits on another object. The manager must look on the
// Canvas alone, so the probe stays at 0, while the outcome is still logged.
TEST_F(AdManagerTest, NoCanvasMeansNoScreenCall) {
    AdManager& m = manager("[]");
    scene(1, R"([{"name": "Canvas"}, {"name": "Screens", "components": [{"type": "RewardProbe"}]}])");
    m.AdCallbackhandler(ShowResult::Finished);
    cached->completeRewarded();
    EXPECT_EQ(find<RewardProbe>()->gives, 0);
    EXPECT_TRUE(adstest::logHas("Ad Finished. Rewarding player..."));
}

// The two empty records are there to put the revive sequence at index 2, the id requested below.
TEST_F(AdManagerTest, ReviveSequenceEndsInARewardFromEitherNetwork) {
    const char* seq = R"([{}, {}, {"adSequence": ["CHARTBOOSTREWARDEDVIDEO"], "failOver": "VIDEOADSREWARDEDVIDEO",
                          "skipFirst": false}])";
    AdManager& m = manager(seq);
    gameScene();
    // Not set back later in this test: the second request relies on the show using up the ad,
    // which makes the entry miss and the failover run.
    cached->rewardedReady = true;
    m.ShowSequence(2);
    EXPECT_EQ(shows, Shows{"cached-ad rewarded video"});
    cached->completeRewarded();
    EXPECT_EQ(probe()->gives, 1);
    // Next time only the video network has one.
    shows.clear();
    video->rewardedReady = true;
    m.ShowSequence(2);
    EXPECT_EQ(shows, Shows{"video rewardedVideo"});
    video->finishLast(ShowResult::Finished);
    // The scene wasn't loaded again, so this is the same probe and the second reward adds to the
    // first.
    EXPECT_EQ(probe()->gives, 2);
}

// The network still holds the callback of the shown video when the manager is destroyed. A handled
// Finished result would write its line, so an empty log shows that the late callback reached
// nothing.
TEST_F(AdManagerTest, TheVideoResultOutlivingTheManagerIsDropped) {
    AdManager& m = manager(R"([{"adSequence": ["VIDEOADSREWARDEDVIDEO"], "skipFirst": false}])");
    video->rewardedReady = true;
    m.ShowSequence(0);
    ASSERT_EQ(video->shownWithOptions.size(), 1u);
    world().destroy(m.object());
    app.frames(1);
    carrot::Log::clear();
    video->finishLast(ShowResult::Finished);
    EXPECT_TRUE(carrot::Log::lines().empty());
}

// ---- network set-up and identifiers ----

TEST_F(AdManagerTest, NetworksAreSetUpWithTheirIdentifiersAndTheSignatureIsNeverLogged) {
    // Three requests use each entry once, so each network is set up by its first use. The
    // cached-ad network loads an interstitial at set-up, then finds none ready at the request and
    // loads once more, which makes 2.
    AdManager& m = manager(R"([{"adSequence": ["CHARTBOOST", "VIDEOADS", "ADMOBINTERSTITIAL"], "skipFirst": false}])");
    for (int i = 0; i < 3; ++i) m.ShowSequence(0);
    EXPECT_EQ(cached->appId, "cb-app");
    EXPECT_EQ(cached->appSignature, "cb-signature-7f3a");
    EXPECT_EQ(cached->initializations, 1);
    EXPECT_EQ(cached->interstitialCaches, 2);  // at set-up, and again because none was cached
    EXPECT_EQ(cached->rewardedCaches, 1);
    EXPECT_EQ(video->gameId, "video-game");
    EXPECT_FALSE(video->testMode);
    ASSERT_EQ(banner->interstitials.size(), 1u);
    EXPECT_EQ(banner->interstitials[0]->unitId, "interstitial-unit");
    // Goes through the whole log of the test, set-up lines included, and looks for the beginning
    // of the signature, so a shortened form would be caught too.
    for (const std::string& line : carrot::Log::lines()) EXPECT_EQ(line.find("cb-signature"), std::string::npos) << line;
}

// Both videos are ready, so the first request can show nothing just because the network is
// unsupported. The second request goes to the rewarded entry and shows its ad all the same.
TEST_F(AdManagerTest, UnsupportedVideoNetworkIsNeitherInitialisedNorAskedForSkippableVideos) {
    AdManager& m = manager(R"([{"adSequence": ["VIDEOADS", "VIDEOADSREWARDEDVIDEO"], "skipFirst": false}])");
    video->supported = false;
    video->defaultReady = video->rewardedReady = true;
    m.ShowSequence(0);
    EXPECT_TRUE(shows.empty());
    EXPECT_EQ(video->initializations, 0);
    m.ShowSequence(0);  // the rewarded path asks only whether it is ready
    EXPECT_EQ(shows, Shows{"video rewardedVideo"});
}

// ---- release date ----

struct DateCase {
    // The release date as written into the manager's content; reached is the answer expected when
    // the clock stands at now.
    int year, month, day;
    carrot::DateTime now;
    bool reached;
};

// The date counts as reached from its first moment: 23:59:59 the day before is false, 00:00:00 is
// true. A date that doesn't exist, such as 29 February 2023, acts like one not set and is reached
// at any time. The same day in 2024 does exist, so on the 28th the answer is still false.
TEST_F(AdManagerTest, ReleaseDateCheck) {
    const DateCase cases[] = {
        {2024, 3, 10, {2024, 3, 9, 23, 59, 59}, false},
        {2024, 3, 10, {2024, 3, 10, 0, 0, 0}, true},  // local midnight at the start of the day
        {2024, 3, 10, {2025, 1, 1, 12, 0, 0}, true},
        {0, 0, 0, {2024, 3, 9, 0, 0, 0}, true},  // not set: the earliest date-time
        {2023, 2, 29, {2000, 1, 1, 0, 0, 0}, true},  // not a date
        {2024, 2, 29, {2024, 2, 28, 0, 0, 0}, false},
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
        carrot::DateTime now = c.now;
        // The function keeps its own copy of the time, so it doesn't depend on the loop variable.
        // It is installed before the manager is loaded, so no step of the manager's start sees the
        // real time.
        carrot::Time::setClock([now] { return now; });
        AdManager& m = manager(R"([{"adSequence": ["EMPTY"], "skipFirst": false}])",
                               "\"Year\": " + std::to_string(c.year) + ", \"Month\": " + std::to_string(c.month) +
                                   ", \"Day\": " + std::to_string(c.day));
        app.frames(1);  // the date is built when the manager starts
        EXPECT_EQ(m.ShowAdsForTimeCheck(), c.reached);
        carrot::Log::clear();
        m.ShowSequence(0);  // sequences run whatever the date
        EXPECT_TRUE(adstest::logHas("EMPTY"));
    }
    // A clock set through Time outlasts the test, so it is taken out again for the tests that
    // follow.
    carrot::Time::setClock(nullptr);
}

}  // namespace
