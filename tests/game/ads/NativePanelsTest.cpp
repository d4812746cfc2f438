/*
 * Puts an FBManager in scene 0 and one panel in scene 1, then plays the ad network's part by
 * calling the callbacks of a fake native ad. The fixture's `nativeAds` list is the shared state:
 * each load adds an entry and disposed ads stay in it, so a test counts loads by its size and can
 * still inspect an ad after it was dropped. A test calls `build` first, since the helpers look up
 * the newest ad and the panel's labels. Results are read from labels, log lines and the fake's own
 * fields.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "game/ads/AdsFixture.h"
#include "engine/ui/Text.h"
#include "game/ads/FBManager.h"
#include "game/ads/NativeAdScene.h"
#include "game/ads/NativeBannerAdScene.h"

namespace {

using adstest::AdsFixture;
using adstest::FakeNativeAd;
using game::NativeAdScene;
using game::NativeBannerAdScene;

// The two native placements differ, so a panel that asks with the other panel's ID fails the
// placement checks.
const char* kFB = R"({"name": "FBManager", "components": [{"type": "FBManager", "InitID": "fb-interstitial",
    "NativeID": "fb-native", "NativeBannerID": "fb-native-banner"}]})";

// A panel with its labels, rectangles, button and badge; `type` is the panel component.
std::string panel(const std::string& type) {
    // Only the full panel gets these three fields: the banner component rejects them with a
    // ContentError. The trailing comma is needed because the text is spliced in front of
    // advertiserName.
    std::string fields = type == "NativeAdScene"
                             ? R"("socialContext": "Panel/Social", "body": "Panel/Body", "mediaView": "Panel/Media",)"
                             : "";
    // The children are the same for both types, so the banner test can check that Social and Body
    // exist and stay blank.
    return R"({"name": "Panel", "components": [{"type": ")" + type + R"(", )" + fields + R"(
        "advertiserName": "Panel/Advertiser", "sponsored": "Panel/Sponsored", "iconImage": "Panel/Icon",
        "callToActionButton": "Panel/Action", "adChoices": "Panel/Choices"}],
      "children": [
        {"name": "Advertiser", "components": [{"type": "Text"}]},
        {"name": "Social", "components": [{"type": "Text"}]},
        {"name": "Body", "components": [{"type": "Text"}]},
        {"name": "Sponsored", "components": [{"type": "Text"}]},
        {"name": "Media"}, {"name": "Icon"}, {"name": "Choices"},
        {"name": "Action", "components": [{"type": "Button"}],
         "children": [{"name": "Label", "components": [{"type": "Text"}]}]}]})";
}

class NativePanels : public AdsFixture {
protected:
    // The FBManager scene goes first: the panel loads an ad while it is being created and takes
    // its placement from the manager.
    void build(const std::string& type) {
        scene(0, std::string("[") + kFB + "]");
        scene(1, "[" + panel(type) + "]");
    }
    FakeNativeAd& ad() { return *native->nativeAds.back(); }
    std::string label(const std::string& path) { return world().find("Panel/" + path)->getComponent<carrot::Text>()->text; }
    carrot::Object* at(const std::string& path) { return world().find("Panel/" + path); }
    // Frames of 1/64 s until the panel makes a new ad; the seconds that took (at most `limit`).
    float untilNextLoad(float limit = 10.0f) {
        size_t n = native->nativeAds.size();
        float t = 0.0f;
        while (native->nativeAds.size() == n && t < limit) {
            app.frames(1, 1.0f / 64.0f);
            t += 1.0f / 64.0f;
        }
        return t;
    }
};

TEST_F(NativePanels, CreationLoadsTwiceAndKeepsTheSecond) {
    build("NativeAdScene");
    ASSERT_EQ(native->nativeAds.size(), 2u);
    // The second load drops the ad of the first, so one live ad is left.
    EXPECT_TRUE(native->nativeAds[0]->disposed);
    EXPECT_FALSE(native->nativeAds[1]->disposed);
    EXPECT_FALSE(native->nativeAds[1]->banner);
    EXPECT_EQ(native->nativeAds[1]->placementId, "fb-native");
    EXPECT_EQ(native->nativeAds[1]->owner, world().find("Panel"));
    EXPECT_EQ(adstest::countLines("Native ad ready to load."), 1u);
    EXPECT_EQ(adstest::countLines("Native ad loading..."), 2u);
}

TEST_F(NativePanels, LoadedAdFillsThePanel) {
    build("NativeAdScene");
    carrot::Log::clear();
    ad().NativeAdDidLoad();
    // The comparison includes the order: media, action, icon here, but icon, action for the banner
    // panel.
    EXPECT_EQ(ad().rects, (std::vector<carrot::Object*>{at("Media"), at("Action"), at("Icon")}));
    EXPECT_EQ(ad().badge, at("Choices"));
    EXPECT_EQ(label("Advertiser"), "Carrot Farms");
    EXPECT_EQ(label("Social"), "12 friends");
    EXPECT_EQ(label("Body"), "Fresh every day");
    EXPECT_EQ(label("Sponsored"), "Sponsored");
    EXPECT_EQ(label("Action/Label"), "Install");
    EXPECT_EQ(carrot::Log::lines(), std::vector<std::string>{"Native ad loaded and is valid."});
    // The same ad answers again, now invalid, to reach the other log line.
    ad().valid = false;
    ad().NativeAdDidLoad();
    EXPECT_TRUE(adstest::logHas("Native ad loaded and is invalid."));
}

TEST_F(NativePanels, RefreshTimingWithoutImpressions) {
    for (const char* type : {"NativeAdScene", "NativeBannerAdScene"}) {
        SCOPED_TRACE(type);
        // Removes the previous round's panel before the FBManager scene is loaded again.
        scene(1, "[]");
        build(type);
        // Loaded, but no impression: replaced 5 s after enabling, then every 5 to 7 s.
        ad().NativeAdDidLoad();
        float first = untilNextLoad();
        // 320 frames are exactly 5 s, so these two bounds put the replacement in frame 321 or 322.
        EXPECT_GT(first, 5.0f);
        EXPECT_LE(first, 5.0f + 2.0f / 64.0f);
        float shortest = 99.0f, longest = 0.0f;
        // None of these ads is told that it loaded, so the refresh has to go on without an answer
        // from the network.
        for (int i = 0; i < 8; ++i) {
            float gap = untilNextLoad();
            EXPECT_GT(gap, 5.0f);
            EXPECT_LE(gap, 7.0f + 2.0f / 64.0f);
            shortest = std::min(shortest, gap);
            longest = std::max(longest, gap);
        }
        // A fixed interval would vary by about a frame, 0.016 s, far below this bound.
        EXPECT_GT(longest - shortest, 0.25f);  // drawn afresh each time
    }
}

TEST_F(NativePanels, AnImpressionStopsTheRefreshUntilEnabledAgain) {
    build("NativeAdScene");
    ad().NativeAdDidLoad();
    ad().NativeAdWillLogImpression();
    EXPECT_TRUE(adstest::logHas("Native ad logged impression."));
    size_t n = native->nativeAds.size();
    // Longer than two of the longest intervals, 14 s, so a refresh still running would have added
    // ads.
    app.seconds(20.0f);
    EXPECT_EQ(native->nativeAds.size(), n);
    EXPECT_FALSE(ad().disposed);
    // Disabling disposes at once; enabling starts over with the first check 5 s away.
    carrot::Object* p = world().find("Panel");
    p->setActive(false);
    EXPECT_TRUE(ad().disposed);
    p->setActive(true);
    // Enabling an existing panel loads once, against twice at creation.
    EXPECT_EQ(native->nativeAds.size(), n + 1);
    EXPECT_FALSE(ad().disposed);
    // That a load comes at all shows that enabling forgot the impression which had stopped the
    // refresh.
    float t = untilNextLoad();
    EXPECT_GT(t, 5.0f);
    EXPECT_LE(t, 5.0f + 2.0f / 64.0f);
}

TEST_F(NativePanels, AFailedLoadIsRetriedAtTheNextCheck) {
    build("NativeAdScene");
    ad().NativeAdDidFailWithError("No fill");
    EXPECT_TRUE(adstest::logHas("Native ad failed to load with error: No fill"));
    // After this wait `ad()` is the retry's new ad, so the callbacks below go to that one and not
    // to the failed one.
    float t = untilNextLoad();
    EXPECT_LE(t, 5.0f + 2.0f / 64.0f);
    ad().NativeAdDidDownloadMedia();
    ad().NativeAdDidClick();
    EXPECT_TRUE(adstest::logHas("Native ad media downloaded"));
    EXPECT_TRUE(adstest::logHas("Native ad clicked."));
}

TEST_F(NativePanels, ThePlacementIsReadAtEveryLoad) {
    build("NativeAdScene");
    // Changed after the panel was built: an ID copied at creation would still ask for fb-native.
    find<game::FBManager>()->NativeID = "fb-native-2";
    untilNextLoad();
    EXPECT_EQ(ad().placementId, "fb-native-2");
    find<NativeAdScene>()->LoadAdCustom();
    EXPECT_EQ(ad().placementId, "fb-native-2");
    // The second from the end is the ad that was newest before LoadAdCustom, which replaces it at
    // once, without a frame passing.
    EXPECT_TRUE(native->nativeAds[native->nativeAds.size() - 2]->disposed);
}

TEST_F(NativePanels, AnswersOfADisposedAdAreDropped) {
    build("NativeAdScene");
    FakeNativeAd& first = *native->nativeAds[0];  // disposed when the enable step loaded again
    // Had these answers got through, the impression would be recorded and the label would read
    // Carrot Farms.
    first.NativeAdWillLogImpression();
    first.NativeAdDidLoad();
    EXPECT_EQ(label("Advertiser"), "");
    EXPECT_FALSE(find<NativeAdScene>()->impressionRecorded());
}

TEST_F(NativePanels, NativeBannerDifferences) {
    build("NativeBannerAdScene");
    ASSERT_EQ(native->nativeAds.size(), 2u);
    EXPECT_TRUE(ad().banner);
    EXPECT_EQ(ad().placementId, "fb-native-banner");
    EXPECT_FALSE(adstest::logHas("Native ad ready to load."));
    EXPECT_EQ(adstest::countLines("Native banner ad loading..."), 2u);
    carrot::Log::clear();
    ad().NativeAdDidLoad();
    EXPECT_EQ(ad().rects, (std::vector<carrot::Object*>{at("Icon"), at("Action")}));
    EXPECT_EQ(ad().badge, at("Choices"));
    EXPECT_EQ(label("Advertiser"), "Carrot Farms");
    EXPECT_EQ(label("Sponsored"), "Sponsored");
    EXPECT_EQ(label("Action/Label"), "Install");
    EXPECT_EQ(label("Social"), "");
    EXPECT_EQ(label("Body"), "");
    // The callbacks run in the order of the expected lines, and comparing the whole log also
    // catches extra output.
    ad().NativeAdDidDownloadMedia();
    ad().NativeAdDidFailWithError("Timeout");
    ad().NativeAdWillLogImpression();
    ad().NativeAdDidClick();
    EXPECT_EQ(carrot::Log::lines(),
              (std::vector<std::string>{"Native banner ad loaded and is valid.", "Native banner ad media downloaded",
                                        "Native banner ad failed to load with error: Timeout",
                                        "Native banner ad logged impression.", "Native banner ad clicked."}));
}

TEST_F(NativePanels, NativeBannerHideAndDestroyLog) {
    build("NativeBannerAdScene");
    auto* p = find<NativeBannerAdScene>();
    carrot::Log::clear();
    p->HideAD();
    EXPECT_TRUE(ad().disposed);
    p->HideAD();  // no ad left: logs all the same
    EXPECT_EQ(adstest::countLines("NativeBannerAdTest was destroyed!"), 2u);
    // The panel's destruction logs once more, though its ad is already gone.
    scene(1, "[]");
    EXPECT_EQ(adstest::countLines("NativeBannerAdTest was destroyed!"), 3u);
}

TEST_F(NativePanels, NextSceneBoundByNameAsksForEachPanelsFollowingScene) {
    const std::pair<const char*, const char*> cases[] = {{"NativeAdScene", "NativeBannerAdScene"},
                                                         {"NativeBannerAdScene", "InterstitialAdScene"}};
    for (auto [type, next] : cases) {
        SCOPED_TRACE(type);
        scene(1, "[]");
        build(type);
        carrot::Log::clear();
        // Going through the registry by name makes an unregistered operation fail here. Neither
        // target is in the scene list, so the log message tells which scene was asked for.
        ASSERT_TRUE(carrot::Registry::instance().call(*world().find("Panel"), "NextScene"));
        EXPECT_EQ(carrot::Log::lines(), std::vector<std::string>{std::string("scene ") + next + " is not in the scene list"});
    }
}

TEST_F(NativePanels, TheBannerHasNoMediaSocialContextOrBodyToWire) {
    scene(0, std::string("[") + kFB + "]");
    for (const char* field : {"mediaView", "socialContext", "body"}) {
        SCOPED_TRACE(field);
        // The reference names an object that exists, so a missing target cannot be the reason for
        // the error.
        std::string json = std::string(R"([{"name": "Panel", "components": [{"type": "NativeBannerAdScene", ")") + field +
                           R"(": "Panel"}]}])";
        try {
            scene(1, json);
            ADD_FAILURE() << "accepted";
        } catch (const carrot::ContentError& e) {
            EXPECT_EQ(e.object, "Panel");
            EXPECT_NE(e.field.find(field), std::string::npos) << e.field;
        }
    }
}

TEST_F(NativePanels, DestroyingTheFullPanelDisposesItsAd) {
    build("NativeAdScene");
    // Taken before the scene goes; the fixture still holds the ad, so `disposed` can be read
    // afterwards.
    FakeNativeAd& a = ad();
    scene(1, "[]");
    EXPECT_TRUE(a.disposed);
    EXPECT_FALSE(adstest::logHas("NativeBannerAdTest was destroyed!"));
}

}  // namespace
