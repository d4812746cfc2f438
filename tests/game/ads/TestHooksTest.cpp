/*
 * Drives StartAppADS, the banner test screen and TestScript against fake networks. The offerwall
 * fake records each request as a word in `calls`, and the native fake keeps the banners it made;
 * the tests then answer as the network would, through listeners or banner callbacks, and compare
 * calls, log lines and the status label. `start` or `screen` comes first in their tests, because
 * it creates the component. Several tests clear the calls or the log midway so that an exact
 * comparison covers only the step that follows.
 */
#include <gtest/gtest.h>

#include "game/ads/AdsFixture.h"
#include "engine/ui/Text.h"
#include "game/ads/AdViewScene.h"
#include "game/ads/StartAppADS.h"
#include "game/ads/TestScript.h"

namespace {

using adstest::AdsFixture;
using game::NativeBannerPosition;
using game::StartAppADS;
using Calls = std::vector<std::string>;

const char* kStartApp = R"({"name": "StartAppADS", "components": [{"type": "StartAppADS"}]})";

class StartAppTest : public AdsFixture {
protected:
    // Loads the component and runs one frame, so that its start-up calls are already recorded when
    // a test goes on. Tests interested in later calls clear the list first.
    StartAppADS& start() {
        scene(0, std::string("[") + kStartApp + "]");
        app.frames(1);
        return *find<StartAppADS>();
    }
};

TEST_F(StartAppTest, StartShowsTheSplashAndLoadsAnAd) {
    start();
    EXPECT_EQ(offerwall->calls, (Calls{"splash", "init", "video listener", "load"}));
    // The fake does not keep the listener alive, so a successful lock shows that its owner still
    // holds it.
    ASSERT_TRUE(offerwall->videoListener.lock());
    carrot::Log::clear();
    offerwall->videoListener.lock()->onVideoCompleted();
    EXPECT_EQ(carrot::Log::lines(), std::vector<std::string>{"Rewarded Video Completed"});
}

TEST_F(StartAppTest, AnOfferwallIsShownWhenItArrives) {
    StartAppADS& s = start();
    offerwall->calls.clear();
    s.ShowOfferwall();
    EXPECT_EQ(offerwall->calls, Calls{"load offerwall"});
    auto listener = offerwall->eventListener.lock();
    ASSERT_TRUE(listener);
    carrot::Log::clear();
    // The request alone shows nothing; the show follows from this answer. The display listener is
    // therefore looked up only afterwards.
    listener->onReceiveAd();
    EXPECT_EQ(offerwall->calls, (Calls{"load offerwall", "show with listener"}));
    EXPECT_EQ(carrot::Log::lines(), std::vector<std::string>{"Ad received"});
    auto display = offerwall->displayListener.lock();
    ASSERT_TRUE(display);
    display->adDisplayed();
    display->adClicked();
    display->adHidden();
    EXPECT_EQ(carrot::Log::lines(), (std::vector<std::string>{"Ad received", "Ad Displayed", "Ad Clicked", "Ad Hidden"}));
}

TEST_F(StartAppTest, AnOfferwallThatFailsShowsNothing) {
    StartAppADS& s = start();
    s.ShowOfferwall();
    // Cleared after the request, so a call found below could only come from the failure.
    offerwall->calls.clear();
    carrot::Log::clear();
    offerwall->eventListener.lock()->onFailedToReceiveAd();
    EXPECT_TRUE(offerwall->calls.empty());
    EXPECT_EQ(carrot::Log::lines(), std::vector<std::string>{"Ad failed to receive"});
}

TEST_F(StartAppTest, InterstitialAndBottomBanner) {
    StartAppADS& s = start();
    offerwall->calls.clear();
    // Gives both "load" and "show" without any answer in between, unlike the offerwall, which
    // waits for its listener.
    s.ShowInterstitial();
    s.ShowBanner();
    s.HideBanner();
    s.ShowSplash();
    EXPECT_EQ(offerwall->calls, (Calls{"load", "show", "banner bottom", "remove bottom", "splash"}));
}

TEST_F(StartAppTest, LaterCopiesStayAlive) {
    StartAppADS& first = start();
    scene(0, std::string("[") + kStartApp + "]");
    app.frames(1);
    // Loading scene 0 again leaves the first copy in place. The second one neither removes itself
    // nor takes over `Instance`, and it repeats the four start calls: 4 + 4 = 8 below.
    EXPECT_EQ(count<StartAppADS>(), 2u);
    EXPECT_EQ(StartAppADS::Instance(), &first);
    EXPECT_EQ(offerwall->calls.size(), 8u);  // each copy starts the same way
}

// ---- the banner test screen ----

const char* kBannerScreen = R"([{"name": "Screen", "components": [{"type": "AdViewScene", "statusLabel": "Status",
    "placementID": "test-screen-banner"}]}, {"name": "Status", "components": [{"type": "Text"}]}])";

class BannerScreen : public AdsFixture {
protected:
    game::AdViewScene& screen() {
        scene(1, kBannerScreen);
        return *find<game::AdViewScene>();
    }
    std::string status() { return world().find("Status")->getComponent<carrot::Text>()->text; }
};

TEST_F(BannerScreen, EachStepOfABannerInTheLabel) {
    game::AdViewScene& s = screen();
    s.ShowBannerBottom();
    EXPECT_EQ(status(), "Loading Banner...");
    // The reference stays usable after ShowBannerTop adds another banner, because the list holds
    // pointers and disposed banners remain in it.
    auto& bottom = *native->banners.back();
    EXPECT_EQ(bottom.placementId, "test-screen-banner");
    EXPECT_EQ(bottom.size, game::NativeBannerSize::BANNER_HEIGHT_50);
    EXPECT_EQ(bottom.owner, &s.object());
    bottom.AdViewDidLoad();
    // The banner is shown when its load is answered, not when it is asked for. A list with one
    // entry also proves that it was shown once.
    EXPECT_EQ(bottom.shownAt, std::vector<NativeBannerPosition>{NativeBannerPosition::BOTTOM});
    EXPECT_EQ(status(), "Banner loaded and is valid.");
    bottom.AdViewWillLogImpression();
    EXPECT_EQ(status(), "Banner logged impression.");
    bottom.AdViewDidClick();
    EXPECT_EQ(status(), "Banner clicked.");
    // Top while the bottom one shows: the bottom one goes first.
    s.ShowBannerTop();
    EXPECT_TRUE(bottom.disposed);
    EXPECT_EQ(status(), "Loading Banner...");
    auto& top = *native->banners.back();
    bottom.AdViewDidLoad();  // a late answer of the old one changes nothing
    EXPECT_EQ(status(), "Loading Banner...");
    // An invalid banner is still shown at the top; validity only changes the text in the label.
    top.valid = false;
    top.AdViewDidLoad();
    EXPECT_EQ(top.shownAt, std::vector<NativeBannerPosition>{NativeBannerPosition::TOP});
    EXPECT_EQ(status(), "Banner loaded and is invalid.");
    top.AdViewDidFailWithError("No fill");
    EXPECT_EQ(status(), "Banner failed to load with error: No fill");
}

TEST_F(BannerScreen, HidingAndLeavingLog) {
    game::AdViewScene& s = screen();
    // Logs even with no banner, which makes two lines together with the hide below. Leaving the
    // scene adds the third, again with no banner left.
    s.Hidebanner();  // none yet
    s.ShowBannerTop();
    s.Hidebanner();
    EXPECT_TRUE(native->banners.back()->disposed);
    EXPECT_EQ(adstest::countLines("AdViewTest was destroyed!"), 2u);
    scene(1, "[]");
    EXPECT_EQ(adstest::countLines("AdViewTest was destroyed!"), 3u);
}

TEST_F(BannerScreen, NextSceneWithoutThatSceneIsLogged) {
    game::AdViewScene& s = screen();
    s.NextScene();
    // The frame gives the requested scene switch a chance to happen. As the target is missing from
    // the list, the current screen must still be there.
    app.frames(1);
    EXPECT_TRUE(adstest::logHas("scene NativeBannerAdScene is not in the scene list"));
    EXPECT_NE(find<game::AdViewScene>(), nullptr);
}

TEST_F(BannerScreen, TestScriptSwitchesPanels) {
    scene(1, R"([{"name": "Switch", "components": [{"type": "TestScript", "panel01": "One", "panel02": "Two"}]},
                 {"name": "One"}, {"name": "Two"}])");
    auto* t = find<game::TestScript>();
    t->Fun02();
    // A panel that is switched off is not found by name, so a null result stands for hidden. Fun01
    // then brings One back and hides Two.
    EXPECT_EQ(world().find("One"), nullptr);
    EXPECT_NE(world().find("Two"), nullptr);
    t->Fun01();
    EXPECT_NE(world().find("One"), nullptr);
    EXPECT_EQ(world().find("Two"), nullptr);
}

}  // namespace
