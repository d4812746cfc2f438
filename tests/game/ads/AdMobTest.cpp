/*
 * Exercises the AdMob wrapper by itself, without a manager, and plays the part of the network by
 * answering its requests. Each interstitial request adds a new entry to banner->interstitials, so
 * the length of that list counts requests and its last entry is the one waiting for an answer. A
 * test answers with fill, fail or close, then checks whether the wrapper asked again, what it
 * logged and whether it can show an ad. The failure count belongs to the wrapper, and each test
 * starts with a new one.
 */
#include <gtest/gtest.h>

#include "game/ads/AdsFixture.h"
#include "game/ads/AdMob.h"

namespace {

using adstest::AdsFixture;
using adstest::FakeInterstitial;
using game::AdMob;

class AdMobTest : public AdsFixture {
protected:
    // Answers the newest request with a failure while one is waiting; returns how many were answered.
    int failAll(int limit = 100) {
        // A failure makes the wrapper ask again within the same call, so the loop finds a new
        // pending request until the wrapper gives up. The limit ends it if that never happens; the
        // result is then limit + 1, because n is raised before the check.
        int n = 0;
        while (FakeInterstitial* i = banner->pending()) {
            if (++n > limit) break;
            i->fail("No fill");
        }
        return n;
    }
    // Needs at least one request. After a fail or close it may name a newer interstitial, so tests
    // that still need the old one keep a reference first.
    FakeInterstitial& last() { return *banner->interstitials.back(); }
    AdMob mob;
};

TEST_F(AdMobTest, EveryRequestCarriesOnlyTheBackgroundColour) {
    mob.RequestBanner("banner-unit", game::AdSize::Banner, game::AdPosition::Top);
    mob.RequestInterstitial("interstitial-unit");
    last().fill();
    ASSERT_TRUE(mob.ShowInterstitial());
    last().close();  // a reload
    ASSERT_EQ(banner->interstitials.size(), 2u);
    // Collects one request from the banner, one from the first interstitial and one from the
    // reload after closing, three in all. The maps are compared whole, so an additional entry
    // fails as much as a missing one.
    std::vector<game::AdRequest> all = banner->banners[0]->requests;
    for (auto& i : banner->interstitials) all.insert(all.end(), i->requests.begin(), i->requests.end());
    ASSERT_EQ(all.size(), 3u);
    for (auto& r : all) EXPECT_EQ(r.extras, (std::map<std::string, std::string>{{"color_bg", "9B30FF"}}));
}

// A refused show has two different texts: "not ready yet" while the load is still open, "already
// showed" once the ad was used. The ad is never closed here, so no reload takes place in between.
TEST_F(AdMobTest, AnInterstitialIsShownOncePerLoad) {
    mob.RequestInterstitial("interstitial-unit");
    EXPECT_FALSE(mob.ShowInterstitial());
    EXPECT_TRUE(adstest::logHas("Interstitial is not ready yet."));
    last().fill();
    EXPECT_TRUE(adstest::logHas("HandleInterstitialLoaded event received."));
    EXPECT_TRUE(mob.ShowInterstitial());
    EXPECT_EQ(shows, adstest::Shows{"banner-network interstitial"});
    carrot::Log::clear();
    EXPECT_FALSE(mob.ShowInterstitial());
    EXPECT_EQ(carrot::Log::lines(), std::vector<std::string>{"Interstitial already showed"});
    EXPECT_EQ(shows.size(), 1u);
}

TEST_F(AdMobTest, ClosingReloadsAtOnce) {
    mob.RequestInterstitial("interstitial-unit");
    last().fill();
    ASSERT_TRUE(mob.ShowInterstitial());
    // Kept because last() means the replacement as soon as the ad is closed.
    FakeInterstitial& shown = last();
    carrot::Log::clear();
    shown.close();
    // One close event writes both lines, the second after the old ad has been dealt with or not;
    // the test fixes just their order.
    EXPECT_EQ(carrot::Log::lines(), (std::vector<std::string>{"HandleInterstitialClosing event received",
                                                              "HandleInterstitialClosed event received"}));
    EXPECT_TRUE(shown.destroyed);
    ASSERT_EQ(banner->interstitials.size(), 2u);
    EXPECT_EQ(last().unitId, "interstitial-unit");
    EXPECT_EQ(last().requests.size(), 1u);
    EXPECT_FALSE(mob.ShowInterstitial());  // not loaded yet
    last().fill();
    EXPECT_TRUE(mob.ShowInterstitial());
}

// The first request and 20 retries all fail, which makes 21; the 21st failure brings no new
// request. Each failure writes two lines, hence 21 of both.
TEST_F(AdMobTest, WithNoFillTwentyRetriesThenStop) {
    mob.RequestInterstitial("interstitial-unit");
    EXPECT_EQ(failAll(), 21);
    EXPECT_EQ(banner->interstitials.size(), 21u);  // the first request and 20 retries
    EXPECT_TRUE(mob.stopped());
    EXPECT_EQ(mob.failedLoads(), 21);
    EXPECT_EQ(adstest::countLines("HandleInterstitialFailedToLoad event received with message: No fill"), 21u);
    EXPECT_EQ(adstest::countLines("AdFailedToLoadEventArgs: Message=No fill"), 21u);
    carrot::Log::clear();
    EXPECT_FALSE(mob.ShowInterstitial());
    // A stopped wrapper gives the same text as after a show, though no ad was ever shown, so the
    // log alone can't tell the two states apart.
    EXPECT_EQ(carrot::Log::lines(), std::vector<std::string>{"Interstitial already showed"});
}

// A successful load doesn't reset the count: 15 failures, two shown ads, 5 more failures and
// another shown ad leave it at 20 and still running. One more failure stops the wrapper for good.
TEST_F(AdMobTest, FailuresAreCountedOverTheWholeRun) {
    struct Step {
        int failures;
        int shows;  // loaded, shown and closed
    };
    mob.RequestInterstitial("interstitial-unit");
    for (const Step& s : {Step{15, 2}, Step{5, 1}}) {
        // last() is read again on each pass, since each failure puts a new request in place of the
        // old.
        for (int i = 0; i < s.failures; ++i) last().fail("No fill");
        for (int i = 0; i < s.shows; ++i) {
            last().fill();
            ASSERT_TRUE(mob.ShowInterstitial());
            last().close();
        }
        EXPECT_FALSE(mob.stopped());
    }
    EXPECT_EQ(mob.failedLoads(), 20);
    size_t requests = banner->interstitials.size();
    last().fail("No fill");  // the 21st failure of the run
    EXPECT_TRUE(mob.stopped());
    EXPECT_EQ(banner->interstitials.size(), requests);
    EXPECT_FALSE(mob.ShowInterstitial());
}

// The first failure replaces the interstitial, so its second failure and its fill come from an ad
// no longer in use. Neither may count or make an ad ready; the replacement is still waiting, so
// showing gives false.
TEST_F(AdMobTest, AnswersOfADestroyedInterstitialAreNotCounted) {
    mob.RequestInterstitial("interstitial-unit");
    FakeInterstitial& first = last();
    first.fail("No fill");
    ASSERT_EQ(mob.failedLoads(), 1);
    first.fail("No fill");  // late, after it was replaced
    first.fill();
    EXPECT_EQ(mob.failedLoads(), 1);
    EXPECT_EQ(banner->interstitials.size(), 2u);
    EXPECT_FALSE(mob.ShowInterstitial());
}

// Five events give six lines, because OnAdClosed writes both the closing and the closed text. The
// log is compared from the start of the test, so the request itself must write nothing.
TEST_F(AdMobTest, BannerEventsOnlyLog) {
    mob.RequestBanner("banner-unit", game::AdSize::Leaderboard, game::AdPosition::BottomRight);
    ASSERT_EQ(banner->banners.size(), 1u);
    auto& b = *banner->banners[0];
    EXPECT_EQ(b.unitId, "banner-unit");
    EXPECT_EQ(b.size, game::AdSize::Leaderboard);
    EXPECT_EQ(b.position, game::AdPosition::BottomRight);
    b.events.OnAdFailedToLoad.raise(&b, {"Network error"});
    b.events.OnAdLoaded.raise(&b, {});
    b.events.OnAdOpening.raise(&b, {});
    b.events.OnAdClosed.raise(&b, {});
    b.events.OnAdLeavingApplication.raise(&b, {});
    EXPECT_EQ(carrot::Log::lines(),
              (std::vector<std::string>{"HandleFailedToReceiveAd event received with message: Network error",
                                        "HandleAdLoaded event received.", "HandleAdOpened event received",
                                        "HandleAdClosing event received", "HandleAdClosed event received",
                                        "HandleAdLeftApplication event received"}));
    EXPECT_EQ(b.requests.size(), 1u);  // a failed banner is not retried
    EXPECT_EQ(mob.bannerView.get(), &b);
}

// Unlike a close or a failed load, these two events must not lead to a new request, so the list
// stays at one.
TEST_F(AdMobTest, InterstitialEventsThatOnlyLog) {
    mob.RequestInterstitial("interstitial-unit");
    auto& i = last();
    i.events.OnAdOpening.raise(&i, {});
    i.events.OnAdLeavingApplication.raise(&i, {});
    EXPECT_EQ(carrot::Log::lines(), (std::vector<std::string>{"HandleInterstitialOpened event received",
                                                              "HandleInterstitialLeftApplication event received"}));
    EXPECT_EQ(banner->interstitials.size(), 1u);
}

TEST_F(AdMobTest, NetworkThatOutlivesTheWrapperCallsNothing) {
    // Held by pointer, and not as the mob member, so that it can be destroyed while the network
    // still has its banner and interstitial.
    auto kept = std::make_unique<AdMob>();
    kept->RequestBanner("banner-unit", game::AdSize::Banner, game::AdPosition::Top);
    kept->RequestInterstitial("interstitial-unit");
    kept.reset();
    carrot::Log::clear();
    last().fail("late");
    // Raised after the wrapper is gone: a handler still tied to it would use freed memory or write
    // a line.
    banner->banners[0]->events.OnAdLoaded.raise(nullptr, {});
    EXPECT_TRUE(carrot::Log::lines().empty());
}

}  // namespace
