#pragma once
#include <memory>
#include <string>

#include "engine/core/SingletonComponent.h"
#include "engine/core/Time.h"
#include "game/platform/NativeNetwork.h"

namespace game {

// Drives the native network: keeps one interstitial and (when used) one rewarded video loaded by a check
// about once a second, falls back to ad sequences when nothing is loaded, shows a banner at a chosen
// position and holds the placement ids of the native ad panels.
class FBManager : public carrot::SingletonComponent<FBManager> {
public:
    std::string BannerID, InitID, NativeID, NativeBannerID;
    bool isRewardedUsed = false;
    std::string RewardedID;
    int Day = 0, Month = 0, Year = 0;

    static FBManager* Instance();

    void LoadInterstitial();
    void ShowInterstitial();
    void LoadRewardedVideo();
    void ShowRewardedVideo();
    void ShowBanner(NativeBannerPosition myBannerPosition);
    void HideBanner();
    bool ShowAdsForTimeCheck() const;

    bool interstitialLoadedForTest() const { return isLoaded; }
    bool rewardedLoadedForTest() const { return isLoadedRewarded; }

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    // The interstitial and the rewarded video load, answer and close alike; each kind names its own
    // handle, flags, callbacks and log lines.
    struct InterstitialKind;
    struct RewardedKind;
    template <class Kind>
    void load(const std::string& placement);
    template <class Kind>
    void show();

    std::shared_ptr<INativeBannerView> adView;
    std::shared_ptr<INativeInterstitialAd> interstitialAd;
    bool isLoaded = false;
    bool didClose = false;
    float totalTime = 1.0f;
    std::shared_ptr<INativeRewardedVideoAd> rewardedVideoAd;
    bool isLoadedRewarded = false;
    bool didCloseRewarded = false;
    carrot::DateTime releaseDate{1, 1, 1, 0, 0, 0};
    // A load that has not answered yet: the poll leaves it be, so a slow network gets to answer.
    bool interstitialLoading_ = false;
    bool rewardedLoading_ = false;
    std::shared_ptr<INativeInterstitialAd> shownInterstitial_;
    std::shared_ptr<INativeRewardedVideoAd> shownRewardedVideo_;
};

}  // namespace game
