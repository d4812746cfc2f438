#include "engine/core/Registry.h"
#include "game/ads/AdsTypes.h"
#include "game/ads/AdManager.h"
#include "game/ads/AdViewScene.h"
#include "game/ads/FBManager.h"
#include "game/ads/NativeAdScene.h"
#include "game/ads/NativeBannerAdScene.h"
#include "game/ads/StartAppADS.h"
#include "game/ads/TestScript.h"
#include "game/ads/Testing.h"
#include "game/ads/VideoAdsPause.h"

namespace carrot {

// Sequence codes are written by name in the data; EMPTY is -1, so the names are not list positions.
template <>
struct Codec<game::AdNetwork, void> {
    // The table is built on the first call and then shared. A new network code needs an entry
    // here, and its name also belongs in the error text in read, which is written out by hand.
    static const std::vector<std::pair<std::string, game::AdNetwork>>& names() {
        using game::AdNetwork;
        static const std::vector<std::pair<std::string, AdNetwork>> n = {
            {"EMPTY", AdNetwork::EMPTY},
            {"ADMOBINTERSTITIAL", AdNetwork::ADMOBINTERSTITIAL},
            {"CHARTBOOST", AdNetwork::CHARTBOOST},
            {"VIDEOADS", AdNetwork::VIDEOADS},
            {"VIDEOADSREWARDEDVIDEO", AdNetwork::VIDEOADSREWARDEDVIDEO},
            {"CHARTBOOSTREWARDEDVIDEO", AdNetwork::CHARTBOOSTREWARDEDVIDEO}};
        return n;
    }
    static void read(const Json& j, game::AdNetwork& v, LoadContext& ctx) {
        // An integer is taken as the code itself without a look at the table: 2 gives VIDEOADS,
        // and 9 gives a value that has no enumerator. The enum has a fixed 32-bit base type, so
        // holding such a value is well defined.
        if (j.is_number_integer()) {
            v = static_cast<game::AdNetwork>(j.get<int32_t>());
            return;
        }
        // Names must match exactly, including case: "CHARTBOOST" gives 1, while "chartboost" runs
        // through the whole table and ends at the failure below.
        if (j.is_string())
            for (auto& [name, code] : names())
                if (name == j.get<std::string>()) {
                    v = code;
                    return;
                }
        // Reached for an unknown name and for any value that is neither a string nor an integer,
        // such as 1.5 or null. The target v has not been touched at this point.
        ctx.fail("expected one of: EMPTY, ADMOBINTERSTITIAL, CHARTBOOST, VIDEOADS, VIDEOADSREWARDEDVIDEO, "
                 "CHARTBOOSTREWARDEDVIDEO");
    }
    // Codes are saved by name, so 1 is written as "CHARTBOOST" and read turns it back into 1. Data
    // that held a bare number therefore comes out as text after a save.
    static Json write(const game::AdNetwork& v, SaveContext&) { return game::adNetworkName(v); }
};

}  // namespace carrot

namespace game {

void registerAdsTypes(carrot::Registry& r) {
    // These names go by list position, so their order must follow the enumerators: "SmartBanner"
    // stands fifth and means 4. Inserting a name in the middle would shift the meaning of those
    // after it.
    r.enumeration<BannerSize>({"Banner", "MediumRectangle", "IABBanner", "Leaderboard", "SmartBanner"});
    r.enumeration<AdPosition>({"Top", "Bottom", "TopLeft", "TopRight", "BottomLeft", "BottomRight", "Center"});
    // The request count and the first-request flag are private and not listed, so a sequence read
    // from data starts with count 0 and its first request still ahead.
    r.structure<AdSequence>("AdSequence")
        .field("adSequence", &AdSequence::adSequence)
        .field("failOver", &AdSequence::failOver)
        .field("skipFirst", &AdSequence::skipFirst);
    r.component<AdManager>("AdManager")
        .field("adSequences", &AdManager::adSequences)
        .field("admobBanner", &AdManager::admobBanner)
        .field("admobBannerSize", &AdManager::admobBannerSize)
        .field("admobBannerPosition", &AdManager::admobBannerPosition)
        .field("aSAdmobBannerID", &AdManager::aSAdmobBannerID)
        .field("aSAdmobInterstitialID", &AdManager::aSAdmobInterstitialID)
        .field("aSChartboostID", &AdManager::aSChartboostID)
        .field("aSChartboostSignature", &AdManager::aSChartboostSignature)
        .field("aSVideoAdsID", &AdManager::aSVideoAdsID)
        .field("Day", &AdManager::Day)
        .field("Month", &AdManager::Month)
        .field("Year", &AdManager::Year)
        .field("canvasController", &AdManager::canvasController)
        .operation("ShowBanner", &AdManager::ShowBanner)
        .operation("HideBanner", &AdManager::HideBanner);
    // ShowBanner is not offered as an operation here; it takes a position, while the three
    // operations listed take no arguments.
    r.component<FBManager>("FBManager")
        .field("BannerID", &FBManager::BannerID)
        .field("InitID", &FBManager::InitID)
        .field("NativeID", &FBManager::NativeID)
        .field("NativeBannerID", &FBManager::NativeBannerID)
        .field("isRewardedUsed", &FBManager::isRewardedUsed)
        .field("RewardedID", &FBManager::RewardedID)
        .field("Day", &FBManager::Day)
        .field("Month", &FBManager::Month)
        .field("Year", &FBManager::Year)
        .operation("ShowInterstitial", &FBManager::ShowInterstitial)
        .operation("ShowRewardedVideo", &FBManager::ShowRewardedVideo)
        .operation("HideBanner", &FBManager::HideBanner);
    // The body, socialContext and mediaView members come from the shared panel class and can be
    // named here because NativeAdScene republishes them with using declarations.
    r.component<NativeAdScene>("NativeAdScene")
        .field("advertiserName", &NativeAdScene::advertiserName)
        .field("socialContext", &NativeAdScene::socialContext)
        .field("body", &NativeAdScene::body)
        .field("sponsored", &NativeAdScene::sponsored)
        .field("mediaView", &NativeAdScene::mediaView)
        .field("iconImage", &NativeAdScene::iconImage)
        .field("callToActionButton", &NativeAdScene::callToActionButton)
        .field("adChoices", &NativeAdScene::adChoices)
        .operation("LoadAdCustom", &NativeAdScene::LoadAdCustom)
        .operation("NextScene", &NativeAdScene::NextScene);
    // No body, social context or media view is listed for the compact panel. The shared loading
    // code checks each of these references before using it, so a panel can do without them.
    r.component<NativeBannerAdScene>("NativeBannerAdScene")
        .field("advertiserName", &NativeBannerAdScene::advertiserName)
        .field("sponsored", &NativeBannerAdScene::sponsored)
        .field("iconImage", &NativeBannerAdScene::iconImage)
        .field("callToActionButton", &NativeBannerAdScene::callToActionButton)
        .field("adChoices", &NativeBannerAdScene::adChoices)
        .operation("HideAD", &NativeBannerAdScene::HideAD)
        .operation("NextScene", &NativeBannerAdScene::NextScene);
    r.component<StartAppADS>("StartAppADS")
        .operation("ShowSplash", &StartAppADS::ShowSplash)
        .operation("ShowInterstitial", &StartAppADS::ShowInterstitial)
        .operation("ShowOfferwall", &StartAppADS::ShowOfferwall)
        .operation("ShowBanner", &StartAppADS::ShowBanner)
        .operation("HideBanner", &StartAppADS::HideBanner);
    r.component<Testing>("Testing")
        .operation("ShowAd1", &Testing::ShowAd1)
        .operation("ShowAd2", &Testing::ShowAd2)
        .operation("ShowAd3", &Testing::ShowAd3)
        .operation("ShowAd4", &Testing::ShowAd4);
    r.component<TestScript>("TestScript")
        .field("panel01", &TestScript::panel01)
        .field("panel02", &TestScript::panel02)
        .operation("Fun01", &TestScript::Fun01)
        .operation("Fun02", &TestScript::Fun02);
    // Both show operations lead to LoadBanner with a fixed position, which lets data start them
    // without passing an argument.
    r.component<AdViewScene>("AdViewScene")
        .field("statusLabel", &AdViewScene::statusLabel)
        .field("placementID", &AdViewScene::placementID)
        .operation("ShowBannerTop", &AdViewScene::ShowBannerTop)
        .operation("ShowBannerBottom", &AdViewScene::ShowBannerBottom)
        .operation("Hidebanner", &AdViewScene::Hidebanner)
        .operation("NextScene", &AdViewScene::NextScene);
    r.component<VideoAdsPause>("VideoAdsPause").operation("ShowAds", &VideoAdsPause::ShowAds);
}

}  // namespace game
