/*
 * Follows native-network ads from load to impression, click, close and disposal, using a small
 * panel scene and test content drawn by the sandbox. The fixture loads the scene and installs
 * settings that always fill after 0.5 s. Its helper registers an ad to the panel, lays it out from
 * the load callback and collects events by name in a shared list. Tests then advance time, hide or
 * move the panel, or press on it, and compare that list. Banner and interstitial tests build their
 * own ads instead of using the helper.
 */
#include <algorithm>
#include <memory>

#include "SandboxFixture.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "sdk/SandboxNativeNetwork.h"
#include "sdk/TestAdView.h"

using namespace game;
using sdk::SandboxNativeNetwork;
using sdktest::fixed;

namespace {

// The object names form the paths that the tests look up, and the sizes are asserted too, such as
// Media at 200 by 100. The panel spans the canvas width along its bottom edge, 300 high.
constexpr const char* kPanelScene = R"({ "objects": [ { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "Panel", "components": [
        { "type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0], "sizeDelta": [0, 300] } ],
      "children": [
        { "name": "Media", "components": [ { "type": "UiRect", "sizeDelta": [200, 100] } ] },
        { "name": "Icon", "components": [ { "type": "UiRect", "anchoredPosition": [-160, 0], "sizeDelta": [50, 50] } ] },
        { "name": "Badge", "components": [ { "type": "UiRect", "anchoredPosition": [240, 130], "sizeDelta": [20, 20] } ] },
        { "name": "Cta", "components": [ { "type": "UiRect", "anchoredPosition": [170, 0], "sizeDelta": [120, 40] },
                                        { "type": "Image" }, { "type": "Button" } ],
          "children": [ { "name": "CtaLabel", "components": [ { "type": "Text", "text": "?" } ] } ] } ] } ] } ] })";

class NativeAds : public sdktest::SandboxTest {
protected:
    // Event names in the order they were heard, so tests can check sequence as well as number.
    std::vector<std::string> heard;
    std::shared_ptr<INativeAd> ad;

    void SetUp() override {
        app.loadSceneJson(kPanelScene);
        install(fixed(1.0, 0.5));
    }
    // The path must exist, since the result is dereferenced unchecked; tests call find directly
    // where an object may be absent.
    carrot::Object& obj(const char* path) { return *world().find(path); }
    // A native ad for the panel, laid into it when it loads, as the game's panels do.
    void loadIntoPanel() {
        ad = Platform::nativeNetwork()->createNativeAd("placement");
        ad->Register(obj("Canvas/Panel"));
        // The callback is stored in the ad itself, so it takes a raw pointer; a shared one would
        // form a cycle and the ad would never be freed.
        INativeAd* raw = ad.get();
        ad->NativeAdDidLoad = [this, raw] {
            heard.push_back("loaded");
            raw->RegisterGameObjectsForInteraction({&obj("Canvas/Panel/Media"), &obj("Canvas/Panel/Cta"), &obj("Canvas/Panel/Icon")});
            raw->SetAdChoices(obj("Canvas/Panel/Badge"));
        };
        ad->NativeAdDidDownloadMedia = [this] { heard.push_back("media"); };
        ad->NativeAdWillLogImpression = [this] { heard.push_back("impression"); };
        ad->NativeAdDidClick = [this] { heard.push_back("clicked"); };
        ad->LoadAd();
        seconds(0.5);
        // A failed ASSERT leaves only this helper, not the calling test. The exact comparison also
        // shows that the media event has not come yet.
        ASSERT_EQ(heard, (std::vector<std::string>{"loaded"}));
        // Tests start from an empty list, at about the moment the content came onto the screen.
        heard.clear();
    }
    int count(const std::string& what) { return static_cast<int>(std::count(heard.begin(), heard.end(), what)); }
};

TEST_F(NativeAds, AnImpressionAfterOneSecondOnTheScreenAndOnlyOne) {
    loadIntoPanel();
    // The checks fall at 0.9 s and 1.05 s, either side of the one-second mark; three more seconds
    // then show that it does not repeat.
    seconds(0.9);
    EXPECT_EQ(count("impression"), 0);
    seconds(0.15);
    EXPECT_EQ(count("impression"), 1);
    seconds(3.0);
    EXPECT_EQ(count("impression"), 1);
}

TEST_F(NativeAds, OnlyAWholeSecondOnTheScreenCounts) {
    loadIntoPanel();
    carrot::Object& panel = obj("Canvas/Panel");
    panel.setActive(false);
    seconds(3.0);
    EXPECT_EQ(count("impression"), 0) << "a hidden panel is not seen";
    panel.setActive(true);
    seconds(0.6);
    panel.setActive(false);
    // One frame has to run while the panel is hidden, or the interruption would go unseen and the
    // two spells would count as one.
    frames(1);
    panel.setActive(true);
    seconds(0.6);
    EXPECT_EQ(count("impression"), 0) << "two glimpses are not a second";
    // The two spells of 0.6 s add up to 1.2 s but don't count together. Another 0.5 s makes the
    // second one 1.1 s unbroken, which is enough.
    seconds(0.5);
    EXPECT_EQ(count("impression"), 1);
}

TEST_F(NativeAds, APanelMovedOffTheScreenIsNotSeen) {
    loadIntoPanel();
    // The panel stays active and merely lies outside the screen, so being active is not sufficient
    // to be seen.
    obj("Canvas/Panel").getComponent<carrot::UiRect>()->anchoredPosition = {0, -2000};
    seconds(2.0);
    EXPECT_EQ(count("impression"), 0);
}

TEST_F(NativeAds, TheTestContentFillsThePanel) {
    EXPECT_EQ(Platform::nativeNetwork()->createNativeAd("p")->AdvertiserName(), "") << "nothing before a load";
    loadIntoPanel();
    EXPECT_EQ(ad->AdvertiserName(), SandboxNativeNetwork::kAdvertiser);
    EXPECT_EQ(ad->SocialContext(), SandboxNativeNetwork::kSocialContext);
    EXPECT_EQ(ad->Body(), SandboxNativeNetwork::kBody);
    EXPECT_EQ(ad->SponsoredTranslation(), SandboxNativeNetwork::kSponsored);
    EXPECT_EQ(ad->CallToAction(), SandboxNativeNetwork::kCallToAction);
    EXPECT_TRUE(ad->IsValid());
    // The media and icon get a tinted test picture; over the game's button it is see-through and the
    // button's own label stays the first one under it.
    auto content = rectsOf("Sandbox ad content");
    ASSERT_EQ(content.size(), 4u) << "media, button, icon and the ad-choices badge";
    auto* media = world().find("Canvas/Panel/Media/Sandbox ad content");
    ASSERT_NE(media, nullptr);
    EXPECT_GT(media->getComponent<carrot::Image>()->color.a, 0.5f);
    // The picture takes the full size that the scene gives to Media.
    EXPECT_EQ(carrot::UiRect::screenRectOf(*media).size(), glm::vec2(200, 100));
    auto* overButton = world().find("Canvas/Panel/Cta/Sandbox ad content");
    ASSERT_NE(overButton, nullptr);
    EXPECT_EQ(overButton->getComponent<carrot::Image>()->color.a, 0.0f);
    EXPECT_EQ(obj("Canvas/Panel/Cta").getComponentInChildren<carrot::Text>(true)->object().name, "CtaLabel");
    EXPECT_TRUE(showing("AdChoices"));
}

TEST_F(NativeAds, MediaDownloadsAfterTheLoadAndAPressIsAClick) {
    loadIntoPanel();
    frames(1);
    // The media event comes a frame after the load, and matching the whole list shows that nothing
    // else came with it.
    EXPECT_EQ(heard, std::vector<std::string>{"media"});
    glm::vec2 at = carrot::UiRect::screenRectOf(obj("Canvas/Panel/Media")).center();
    // Press and release are given a frame each, so that the UI handles them as separate steps of
    // one click.
    carrot::Input::pointerDown(at.x, at.y);
    frames(1);
    carrot::Input::pointerUp(at.x, at.y);
    frames(1);
    EXPECT_EQ(count("clicked"), 1);
}

TEST_F(NativeAds, DisposingTakesTheContentAwayAndEndsTheCallbacks) {
    loadIntoPanel();
    // Half of the second needed for an impression. The two seconds after disposal would complete
    // it if counting went on.
    seconds(0.5);
    ad->Dispose();
    // The handle is still held after Dispose, so it can be queried and reports an empty, invalid
    // ad.
    EXPECT_FALSE(ad->IsValid());
    EXPECT_EQ(ad->AdvertiserName(), "");
    frames(1);
    EXPECT_TRUE(rectsOf("Sandbox ad content").empty());
    seconds(2.0);
    EXPECT_EQ(count("impression"), 0);
}

TEST_F(NativeAds, AnAdThatIsLoadedAgainCountsItsOwnImpression) {
    loadIntoPanel();
    seconds(1.1);
    ASSERT_EQ(count("impression"), 1);
    heard.clear();
    // The callbacks set by the helper stay in place, so the second load lays out the panel again
    // by itself.
    ad->LoadAd();
    frames(1);
    EXPECT_TRUE(rectsOf("Sandbox ad content").empty()) << "the old content goes with the new load";
    seconds(0.5);
    ASSERT_EQ(count("loaded"), 1);
    // Counting starts over with the new content; the 1.1 s seen before the reload has no part in
    // it.
    seconds(1.1);
    EXPECT_EQ(count("impression"), 1);
}

TEST_F(NativeAds, ANativeBannerIsAStripThatCountsItsImpression) {
    auto banner = Platform::nativeNetwork()->createBanner("b", NativeBannerSize::BANNER_HEIGHT_50);
    int impressions = 0;
    banner->AdViewWillLogImpression = [&] { ++impressions; };
    // Showing before a load draws nothing and is not remembered, so the banner is shown again from
    // its load callback.
    banner->Show(NativeBannerPosition::BOTTOM);
    EXPECT_TRUE(rectsOf("Sandbox strip").empty()) << "not loaded: nothing to show";
    EXPECT_FALSE(banner->IsValid());
    INativeBannerView* raw = banner.get();
    banner->AdViewDidLoad = [raw] { raw->Show(NativeBannerPosition::BOTTOM); };
    banner->LoadAd();
    seconds(0.5);
    EXPECT_TRUE(banner->IsValid());
    auto strip = rectsOf("Sandbox strip");
    ASSERT_EQ(strip.size(), 1u);
    EXPECT_EQ(strip[0].min, glm::vec2(0, 0));
    // The strip touches the bottom edge at y 0 and is 50 high, matching the requested banner size.
    EXPECT_EQ(strip[0].max, glm::vec2(540, 50));
    seconds(0.9);
    EXPECT_EQ(impressions, 0);
    seconds(0.15);
    EXPECT_EQ(impressions, 1);
    // Moving the strip to the top does not start a new count, even after another 1.5 s in view.
    banner->Show(NativeBannerPosition::TOP);
    seconds(1.5);
    EXPECT_EQ(impressions, 1) << "one impression per loaded banner";
    banner->Dispose();
    frames(1);
    EXPECT_TRUE(rectsOf("Sandbox strip").empty());
}

TEST_F(NativeAds, AnInterstitialLogsItsImpressionWhenShownAndClosesBeforeItsActivityEnds) {
    auto inter = Platform::nativeNetwork()->createInterstitial("i");
    inter->InterstitialAdWillLogImpression = [this] { heard.push_back("impression"); };
    inter->InterstitialAdDidClose = [this] { heard.push_back("closed"); };
    inter->InterstitialAdActivityDestroyed = [this] { heard.push_back("activity destroyed"); };
    inter->LoadAd();
    seconds(0.5);
    ASSERT_TRUE(inter->Show());
    EXPECT_FALSE(inter->Show()) << "one show per load";
    frames(1);
    // The impression is logged on showing, without the one-second wait, and the refused second
    // Show adds none.
    EXPECT_EQ(heard, std::vector<std::string>{"impression"});
    ASSERT_TRUE(press(sdk::TestAdView::kClose));
    frames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"impression", "closed", "activity destroyed"}));
}

TEST_F(NativeAds, ACallbackMayDisposeItsOwnAd) {
    auto inter = Platform::nativeNetwork()->createInterstitial("i");
    // Captures the local handle by reference so that the callback can release it. Dispose comes
    // first because the handle is null after the reset.
    inter->InterstitialAdDidClose = [&] {
        heard.push_back("closed");
        inter->Dispose();
        inter.reset();  // the network keeps it alive until the callback returns
    };
    inter->InterstitialAdActivityDestroyed = [this] { heard.push_back("activity destroyed"); };
    inter->LoadAd();
    seconds(0.5);
    ASSERT_TRUE(inter->Show());
    frames(1);
    ASSERT_TRUE(press(sdk::TestAdView::kClose));
    frames(1);
    // Closing normally brings a second event after this one; disposing inside the first must hold
    // it back.
    EXPECT_EQ(heard, std::vector<std::string>{"closed"}) << "a disposed ad says no more";
}

}  // namespace
