/*
 * Drives the sandbox's test ads the way a game and a player would: an ad is requested through
 * Platform, simulated frames run until its latency has passed, it is shown, and a button or the
 * autoclose ends it. The tests then compare what was drawn and which callbacks came, often as one
 * ordered list. The sandbox must be set up before a network is used, and many callbacks arrive a
 * frame after the call or press that causes them, so a frame is run before they are checked.
 */
#include <memory>

#include "SandboxFixture.h"
#include "engine/input/Input.h"
#include "sdk/SandboxCachedAdNetwork.h"
#include "sdk/SandboxOfferwallNetwork.h"
#include "sdk/TestAdView.h"

using namespace game;
using sdk::RewardEnd;
using sdk::TestAdView;
using sdktest::fixed;

namespace {

constexpr const char* kDefault = ICachedAdNetwork::kDefaultLocation;

// Adds to the sandbox fixture the steps several tests share. The helpers rely on install() having
// been called first, with a fill of 1 and a latency below 0.6 s.
class TestAds : public sdktest::SandboxTest {
protected:
    // What the interstitial from loadedInterstitial() reported, in the order it came.
    std::vector<std::string> events;

    // Returns an interstitial that is ready to show, with its opening, closed and left events
    // going into the list above. Waiting 0.6 s is enough for the usual latency of 0.5 s.
    std::shared_ptr<IInterstitialAd> loadedInterstitial() {
        auto ad = Platform::bannerNetwork()->createInterstitial("unit");
        // Makes one handler per event. Copying the pointer is enough, as each name is a string
        // literal that lives as long as the program.
        auto log = [this](const char* what) { return [this, what](const void*, const AdEventArgs&) { events.push_back(what); }; };
        ad->events.OnAdOpening.subscribe(log("opening"));
        ad->events.OnAdClosed.subscribe(log("closed"));
        ad->events.OnAdLeavingApplication.subscribe(log("left"));
        ad->loadAd(AdRequest());
        seconds(0.6);
        EXPECT_TRUE(ad->isLoaded());
        return ad;
    }
    // Shows the video network's rewarded video; the result lands in `result` (-1 until then).
    std::shared_ptr<int> showRewardedVideo() {
        Platform::videoNetwork()->initialize("game", false);
        seconds(0.6);
        EXPECT_TRUE(Platform::videoNetwork()->isReady("rewardedVideo"));
        // The number is held by a shared pointer because the callback runs after this function has
        // returned. The test and the callback each keep it alive.
        auto result = std::make_shared<int>(-1);
        ShowOptions o;
        o.resultCallback = [result](ShowResult r) { *result = static_cast<int>(r); };
        Platform::videoNetwork()->show("rewardedVideo", o);
        return result;
    }
    // Press and release get a frame each, so that the interface handles them as two separate
    // steps.
    void pointerPress(glm::vec2 p) {
        carrot::Input::pointerDown(p.x, p.y);
        frames(1);
        carrot::Input::pointerUp(p.x, p.y);
        frames(1);
    }
};

TEST_F(TestAds, AnInterstitialCoversTheScreenUntilItsCloseButton) {
    install();
    auto ad = loadedInterstitial();
    ad->show();
    EXPECT_TRUE(events.empty()) << "opening comes from the scheduler, not from show()";
    frames(1);
    EXPECT_EQ(events, std::vector<std::string>{"opening"});
    auto backdrop = rectsOf("Sandbox backdrop");
    ASSERT_EQ(backdrop.size(), 1u);
    EXPECT_EQ(backdrop[0].min, glm::vec2(0, 0));
    EXPECT_EQ(backdrop[0].max, glm::vec2(540, 960));
    EXPECT_TRUE(showing("Test interstitial"));
    EXPECT_FALSE(ad->isLoaded()) << "one show per load";

    seconds(30.0);
    EXPECT_TRUE(showing("Test interstitial")) << "with no autoclose it waits for its button";
    // The close button is a real button in the top-right corner.
    auto close = rectsOf("Sandbox close");
    ASSERT_EQ(close.size(), 1u);
    // The screen is 540 by 960 with y growing upwards, so this corner lies 16 units in from the
    // right edge and 16 down from the top.
    EXPECT_EQ(close[0].max, glm::vec2(524, 944));
    pointerPress(close[0].center());
    EXPECT_EQ(events, (std::vector<std::string>{"opening", "closed"}));
    EXPECT_FALSE(showing("Test interstitial"));
    EXPECT_TRUE(rectsOf("Sandbox backdrop").empty());
}

TEST_F(TestAds, APressOnTheAdLeavesTheApplicationAndAShowWithoutALoadDoesNothing) {
    install();
    auto ad = loadedInterstitial();
    ad->show();
    frames(1);
    ASSERT_TRUE(press(TestAdView::kClick));
    frames(1);
    // Leaving the application does not close the ad: no closed event has come yet, and the close
    // button can still be pressed.
    EXPECT_EQ(events, (std::vector<std::string>{"opening", "left"}));
    ASSERT_TRUE(press(TestAdView::kClose));
    frames(1);
    events.clear();
    // The earlier show used up the only load, so this one must neither open anything nor report an
    // event. The list was cleared to make that visible.
    ad->show();
    frames(1);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(showing("Test interstitial"));
}

TEST_F(TestAds, ARewardedVideoCountsDownAndThenFinishes) {
    install();
    auto result = showRewardedVideo();
    frames(1);
    EXPECT_TRUE(showing("Test rewarded video"));
    EXPECT_TRUE(showing("Reward in 5 s"));
    EXPECT_FALSE(press(TestAdView::kClose)) << "no close button while it plays";
    // The countdown runs 5 s and rounds the rest up: after one frame and 2.5 s a little under 2.5
    // s is left, shown as 3. The next 2.6 s take the total past 5 s, and the reward text replaces
    // the count.
    seconds(2.5);
    EXPECT_TRUE(showing("Reward in 3 s"));
    seconds(2.6);
    EXPECT_TRUE(showing("Reward earned"));
    EXPECT_EQ(*result, -1) << "a finished video still waits for its close button";
    ASSERT_TRUE(press(TestAdView::kClose));
    // Pressing close only asks for the end. The result callback comes in the following frame, so
    // game code is not called from within the button's own handling.
    EXPECT_EQ(*result, -1) << "not inside the press";
    frames(1);
    EXPECT_EQ(*result, static_cast<int>(ShowResult::Finished));
    EXPECT_FALSE(showing("Test rewarded video"));
}

TEST_F(TestAds, ItsSkipButtonGivesSkipped) {
    install();
    auto result = showRewardedVideo();
    // One second is well inside the 5 s countdown, so the video is still playing and can be
    // skipped.
    seconds(1.0);
    ASSERT_TRUE(press(TestAdView::kSkip));
    frames(1);
    EXPECT_EQ(*result, static_cast<int>(ShowResult::Skipped));
    EXPECT_FALSE(showing("Test rewarded video"));
}

TEST_F(TestAds, AVideoThatCannotPlayEndsInFailed) {
    // The Fail setting does not affect loading: showRewardedVideo() still finds the video ready.
    // The failure appears on playing, where there is a close button at once but none to skip.
    install(fixed(1.0, 0.5, RewardEnd::Fail));
    auto result = showRewardedVideo();
    frames(1);
    EXPECT_TRUE(showing("This test video could not be played"));
    EXPECT_FALSE(press(TestAdView::kSkip));
    ASSERT_TRUE(press(TestAdView::kClose));
    frames(1);
    EXPECT_EQ(*result, static_cast<int>(ShowResult::Failed));
}

TEST_F(TestAds, AutocloseEndsAVideoAsTheRewardSettingSays) {
    struct Case {
        RewardEnd reward;
        ShowResult result;
    } cases[] = {{RewardEnd::Finish, ShowResult::Finished},
                 {RewardEnd::Skip, ShowResult::Skipped},
                 {RewardEnd::Fail, ShowResult::Failed}};
    for (const Case& c : cases) {
        // Each case gets an app and a sandbox of its own, since the reward setting is fixed at
        // setup and nothing should carry over from the case before.
        testing_support::TestApp fresh(3);
        sdk::setupSandbox(*fresh, fixed(1.0, 0.5, c.reward, 2.0));
        Platform::videoNetwork()->initialize("game", false);
        fresh.seconds(0.6f);
        auto result = std::make_shared<int>(-1);
        ShowOptions o;
        o.resultCallback = [result](ShowResult r) { *result = static_cast<int>(r); };
        Platform::videoNetwork()->show("rewardedVideo", o);
        // The two waits bracket the autoclose of 2 s: no result at 1.9 s, one by 2.1 s. That is
        // before a 5 s countdown could end, so with Finish the autoclose itself gives Finished.
        fresh.seconds(1.9f);
        EXPECT_EQ(*result, -1) << static_cast<int>(c.reward);
        fresh.seconds(0.2f);
        EXPECT_EQ(*result, static_cast<int>(c.result)) << static_cast<int>(c.reward);
    }
}

TEST_F(TestAds, AutocloseClosesAnInterstitialByItself) {
    install(fixed(1.0, 0.5, RewardEnd::Finish, 2.0));
    auto ad = loadedInterstitial();
    ad->show();
    seconds(1.9);
    EXPECT_TRUE(showing("Test interstitial"));
    seconds(0.2);
    EXPECT_EQ(events, (std::vector<std::string>{"opening", "closed"}));
    EXPECT_FALSE(showing("Test interstitial"));
}

TEST_F(TestAds, TheCachedNetworkRewardsOnlyAFinishedVideo) {
    struct Case {
        const char* how;  // a button, or none: the video plays to the end first
        RewardEnd reward;
        int completed, failed;
    } cases[] = {{TestAdView::kClose, RewardEnd::Finish, 1, 0},
                 {TestAdView::kSkip, RewardEnd::Finish, 0, 0},
                 {TestAdView::kClose, RewardEnd::Fail, 0, 1}};
    for (const Case& c : cases) {
        testing_support::TestApp fresh(3);
        sdk::setupSandbox(*fresh, fixed(1.0, 0.5, c.reward));
        ICachedAdNetwork* net = Platform::cachedAdNetwork();
        int completed = 0, failed = 0, amount = 0, code = 0;
        net->subscribeDidCompleteRewardedVideo([&](const std::string& loc, int reward) {
            // Counts a completion only if it names the default location; a callback for another
            // location would leave the count at 0 and fail the test.
            completed += loc == kDefault;
            amount = reward;
        });
        // This network reports a video that could not be played through its failed-to-load
        // callback, and the error code tells the playback failure apart.
        net->subscribeDidFailToLoadRewardedVideo([&](const std::string&, int error) {
            ++failed;
            code = error;
        });
        net->initialize("app", "signature");
        net->cacheRewardedVideo(kDefault);
        fresh.seconds(0.6f);
        ASSERT_TRUE(net->hasRewardedVideo(kDefault));
        net->showRewardedVideo(kDefault);
        EXPECT_FALSE(net->hasRewardedVideo(kDefault)) << "used up by the show";
        // Skipping needs a video that is still playing, so it waits 1 s; otherwise 5.1 s lets the
        // countdown end so that the close button is there. The comparison is between pointers, so
        // a case must use the TestAdView constant and not a literal with the same text.
        fresh.seconds(c.how == TestAdView::kSkip ? 1.0f : 5.1f);
        ASSERT_TRUE(carrot::Button::pressByOperation(fresh.world(), c.how)) << c.how;
        fresh.frames(1);
        EXPECT_EQ(completed, c.completed) << c.how;
        EXPECT_EQ(failed, c.failed) << c.how;
        if (c.completed) {
            EXPECT_EQ(amount, sdk::SandboxCachedAdNetwork::kRewardAmount);
        }
        if (c.failed) {
            EXPECT_EQ(code, sdk::SandboxCachedAdNetwork::kErrorPlayback);
        }
    }
}

TEST_F(TestAds, TheNativeRewardedVideoReportsTheServersVerdictBeforeTheClose) {
    struct Case {
        RewardEnd reward;
        const char* button;
        // The whole list is compared, so the order counts too. A skipped video gets neither
        // verdict: only the impression and the close are heard.
        std::vector<std::string> heard;
    } cases[] = {{RewardEnd::Finish, TestAdView::kClose, {"impression", "validated", "closed"}},
                 {RewardEnd::Finish, TestAdView::kSkip, {"impression", "closed"}},
                 {RewardEnd::Fail, TestAdView::kClose, {"impression", "not validated", "closed"}}};
    for (const Case& c : cases) {
        testing_support::TestApp fresh(3);
        sdk::setupSandbox(*fresh, fixed(1.0, 0.5, c.reward));
        std::vector<std::string> heard;
        auto ad = Platform::nativeNetwork()->createRewardedVideo("p");
        ad->RewardedVideoAdWillLogImpression = [&] { heard.push_back("impression"); };
        ad->RewardedVideoAdDidSucceed = [&] { heard.push_back("validated"); };
        ad->RewardedVideoAdDidFail = [&] { heard.push_back("not validated"); };
        ad->RewardedVideoAdDidClose = [&] { heard.push_back("closed"); };
        ad->LoadAd();
        // LoadAd() has only just been called and the latency has not passed, so Show() must refuse
        // by returning false instead of waiting for the ad.
        EXPECT_FALSE(ad->Show()) << "nothing loaded yet";
        fresh.seconds(0.6f);
        ASSERT_TRUE(ad->Show());
        fresh.seconds(c.button == TestAdView::kSkip ? 1.0f : 5.1f);
        ASSERT_TRUE(carrot::Button::pressByOperation(fresh.world(), c.button));
        fresh.frames(1);
        EXPECT_EQ(heard, c.heard);
    }
}

TEST_F(TestAds, TheSplashClosesAfterThreeSecondsWhateverTheAutoclose) {
    // An autoclose of 1 s would end the splash long before the check at 2.9 s if it applied to
    // splashes. At 3.05 s the splash is gone by its own limit.
    install(fixed(1.0, 0.5, RewardEnd::Finish, 1.0));
    Platform::offerwallNetwork()->showSplash();
    EXPECT_TRUE(showing("Test splash")) << "a splash needs no load";
    seconds(2.9);
    EXPECT_TRUE(showing("Test splash"));
    seconds(0.15);
    EXPECT_FALSE(showing("Test splash"));
    EXPECT_EQ(answers().back(), "offerwall:closed");
}

TEST_F(TestAds, WithoutFillNoSplashShows) {
    // With a fill of 0 the splash is refused. The refusal is not drawn but is kept as an answer in
    // the sandbox's record.
    install(fixed(0.0, 0.5));
    Platform::offerwallNetwork()->showSplash();
    frames(1);
    EXPECT_FALSE(showing("Test splash"));
    EXPECT_EQ(answers().back(), "offerwall:splash failed");
}

TEST_F(TestAds, TheSplashClosesEarlierByItsButton) {
    install();
    Platform::offerwallNetwork()->showSplash();
    seconds(1.0);
    ASSERT_TRUE(press(TestAdView::kClose));
    frames(1);
    EXPECT_FALSE(showing("Test splash"));
}

TEST_F(TestAds, TestAdsOutliveASceneLoad) {
    install();
    Platform::offerwallNetwork()->showSplash();
    // The new scene holds one unrelated object. A splash that belonged to the old scene would
    // vanish with it.
    app.loadSceneJson(R"({ "objects": [ { "name": "Other" } ] })");
    frames(1);
    EXPECT_TRUE(showing("Test splash"));
}

TEST_F(TestAds, ABannerIsAStripAtItsPositionOnceLoaded) {
    // The expected corners follow from the sizes on a 540 by 960 screen. A Banner is 320 by 50: at
    // the top right it starts at 540 - 320 = 220 and 960 - 50 = 910, and centred at 220 / 2 = 110
    // and 910 / 2 = 455. The SmartBanner takes the full width of 540.
    struct Case {
        AdSize size;
        AdPosition position;
        glm::vec2 min, max;
    } cases[] = {{AdSize::SmartBanner, AdPosition::Bottom, {0, 0}, {540, 50}},
                 {AdSize::Banner, AdPosition::TopRight, {220, 910}, {540, 960}},
                 {AdSize::Banner, AdPosition::Center, {110, 455}, {430, 505}},
                 {AdSize::MediumRectangle, AdPosition::BottomLeft, {0, 0}, {300, 250}}};
    install(fixed(1.0, 0.5));
    for (const Case& c : cases) {
        auto banner = Platform::bannerNetwork()->createBannerView("unit", c.size, c.position);
        banner->loadAd(AdRequest());
        banner->show();
        frames(1);
        EXPECT_TRUE(rectsOf("Sandbox strip").empty()) << "nothing to show before it loads";
        seconds(0.6);
        auto strips = rectsOf("Sandbox strip");
        ASSERT_EQ(strips.size(), 1u);
        EXPECT_EQ(strips[0].min, c.min);
        EXPECT_EQ(strips[0].max, c.max);
        banner->hide();
        frames(1);
        EXPECT_TRUE(rectsOf("Sandbox strip").empty());
        // Hiding keeps the loaded ad, so showing it again needs no new load and the strip is drawn
        // without waiting for a frame.
        banner->show();
        EXPECT_EQ(rectsOf("Sandbox strip").size(), 1u);
        // This gives up the test's only reference. The strip must not stay on the screen once the
        // game has let go of its banner.
        banner.reset();
        frames(1);
        EXPECT_TRUE(rectsOf("Sandbox strip").empty()) << "a dropped banner leaves the screen";
    }
}

TEST_F(TestAds, APressedBannerOpensAPageThatClosesBack) {
    install();
    std::vector<std::string> heard;
    auto banner = Platform::bannerNetwork()->createBannerView("unit", AdSize::SmartBanner, AdPosition::Bottom);
    banner->events.OnAdOpening.subscribe([&](const void*, const AdEventArgs&) { heard.push_back("opening"); });
    banner->events.OnAdClosed.subscribe([&](const void*, const AdEventArgs&) { heard.push_back("closed"); });
    // There is no show() here: a loaded banner appears by itself, which the single strip found
    // below confirms.
    banner->loadAd(AdRequest());
    seconds(0.6);
    auto strip = rectsOf("Sandbox strip");
    ASSERT_EQ(strip.size(), 1u);
    pointerPress(strip[0].center());
    EXPECT_EQ(heard, std::vector<std::string>{"opening"});
    EXPECT_TRUE(showing("Test advertiser"));
    ASSERT_TRUE(press(TestAdView::kClose));
    frames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"opening", "closed"}));
}

// Plays all three listener roles in one object, so that a single list also shows the order between
// callbacks of different interfaces.
struct Wall : IAdEventListener, IAdDisplayListener, IVideoListener {
    std::vector<std::string> heard;
    void onReceiveAd() override { heard.push_back("received"); }
    void onFailedToReceiveAd() override { heard.push_back("not received"); }
    void adHidden() override { heard.push_back("hidden"); }
    void adDisplayed() override { heard.push_back("displayed"); }
    void adClicked() override { heard.push_back("clicked"); }
    void onVideoCompleted() override { heard.push_back("video completed"); }
};

TEST_F(TestAds, AnOfferwallArrivesThenShowsItsOffers) {
    install();
    auto wall = std::make_shared<Wall>();
    IOfferwallNetwork* net = Platform::offerwallNetwork();
    EXPECT_FALSE(net->showAd(wall)) << "nothing loaded";
    net->init();
    net->loadAd(OfferwallAdMode::OFFERWALL, wall);
    seconds(0.6);
    ASSERT_EQ(wall->heard, std::vector<std::string>{"received"});
    ASSERT_TRUE(net->showAd(wall));
    frames(1);
    EXPECT_TRUE(showing("Test offerwall"));
    EXPECT_TRUE(showing("Try Test Game A"));
    ASSERT_TRUE(press(TestAdView::kClick));
    // A click leaves the offerwall open, so both buttons can be pressed with no frame between
    // them. One frame later the click and the hiding have been reported, in that order.
    ASSERT_TRUE(press(TestAdView::kClose));
    frames(1);
    EXPECT_EQ(wall->heard, (std::vector<std::string>{"received", "displayed", "clicked", "hidden"}));
    EXPECT_FALSE(net->showAd(wall)) << "the slot was used";
}

TEST_F(TestAds, TheOfferwallNetworksVideoTellsItsListenerWhenWatched) {
    install();
    auto wall = std::make_shared<Wall>();
    IOfferwallNetwork* net = Platform::offerwallNetwork();
    net->init();
    net->setVideoListener(wall);
    // This load names neither a mode nor a listener, so the wall hears nothing of the arrival or
    // the display. It is registered for video alone, and after the 5 s video its list holds just
    // the completion.
    net->loadAd();
    seconds(0.6);
    ASSERT_TRUE(net->showAd());
    seconds(5.1);
    ASSERT_TRUE(press(TestAdView::kClose));
    frames(1);
    EXPECT_EQ(wall->heard, std::vector<std::string>{"video completed"});
}

TEST_F(TestAds, AnOfferwallBeforeInitFailsToArrive) {
    install();
    auto wall = std::make_shared<Wall>();
    Platform::offerwallNetwork()->loadAd(OfferwallAdMode::OFFERWALL, wall);
    // The failure is not reported from inside loadAd() but in the next frame, so a caller is never
    // called back before its own call returns.
    EXPECT_TRUE(wall->heard.empty());
    frames(1);
    EXPECT_EQ(wall->heard, std::vector<std::string>{"not received"});
}

TEST_F(TestAds, TheOfferwallBannerSitsAtTheBottomUntilRemoved) {
    install();
    Platform::offerwallNetwork()->addBanner(OfferwallBannerType::STANDARD, OfferwallBannerPosition::BOTTOM);
    seconds(0.6);
    auto strips = rectsOf("Sandbox strip");
    ASSERT_EQ(strips.size(), 1u);
    // The strip is centred: a 320 unit banner on a 540 wide screen starts at (540 - 320) / 2 =
    // 110.
    EXPECT_EQ(strips[0].min, glm::vec2(110, 0));
    Platform::offerwallNetwork()->removeBanner(OfferwallBannerPosition::BOTTOM);
    frames(1);
    EXPECT_TRUE(rectsOf("Sandbox strip").empty());
}

}  // namespace
