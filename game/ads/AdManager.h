#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SingletonComponent.h"
#include "engine/core/Time.h"
#include "game/ads/AdMob.h"
#include "game/ads/AdNetwork.h"
#include "game/ads/AdSequence.h"
#include "game/platform/VideoNetwork.h"

namespace game {

// The one entry through which the screens ask for advertising: numbered sequences with one failover,
// the banner, reward readiness, and the outcome of rewarded videos routed back to the screen
// controller on the object named "Canvas" (its operations kGiveReward and kFailReward).
class AdManager : public carrot::SingletonComponent<AdManager> {
public:
    static constexpr const char* kRewardedPlacement = "rewardedVideo";
    // The screen controller's operations, called by name: the video was watched to its end, or failed.
    static constexpr const char* kGiveReward = "giveReward";
    static constexpr const char* kFailReward = "failReward";

    AdManager();
    ~AdManager() override;

    std::vector<AdSequence> adSequences;
    bool admobBanner = false;
    BannerSize admobBannerSize = BannerSize::SmartBanner;
    AdPosition admobBannerPosition = AdPosition::Top;
    std::string aSAdmobBannerID, aSAdmobInterstitialID, aSChartboostID, aSChartboostSignature, aSVideoAdsID;
    int Day = 0, Month = 0, Year = 0;
    carrot::Ref<carrot::Object> canvasController;  // the object carrying the screen controller

    static AdManager* Instance();

    void ShowSequence(int sequenceId);
    bool showAdNetwork(AdNetwork currNetwork);
    void ShowBanner();
    void HideBanner();
    void initializeAdmobBanner();
    bool IsRewardReady();
    void ShowDefaultFailover(AdNetwork current);
    bool ShowAdsForTimeCheck() const;

    // The networks' callbacks.
    void didCompleteRewardedVideo(const std::string& location, int reward);
    void didFailToLoadRewardedVideo(const std::string& location, int error);
    void AdCallbackhandler(ShowResult result);

    int currentSequence() const { return currentSeqNum; }

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void start() override;

private:
    void initialize();
    void initAdNetwork(AdNetwork adNetwork);
    void initializeAdmobInterstitial();
    bool ShowAdmobInterstitial();
    void initializeChartboost();
    void cacheChartboost();
    bool ShowChartboostInterstitial();
    bool ShowChartboostRewardedVideo();
    void initializeVideoAds();
    bool ShowVideoAds();
    bool ShowVideoRewardedVideo(const std::string& zone);
    void ShowFailover(AdNetwork current, AdNetwork failOver);
    void startChartboost();
    // The screen controller's object, looked up again once the stored one is gone; none in scene 0.
    carrot::Object* screenController();
    void callScreen(const char* operation);

    int currentSeqNum = 0;
    bool initialized = false;
    std::string admobBannerID, admobInterstitialID, chartboostID, chartboostSignature, videoAdsID;
    bool initAdmobBanner = false;
    bool initAdmobInterstitial = false;
    std::unique_ptr<AdMob> adMob;
    carrot::DateTime releaseDate{1, 1, 1, 0, 0, 0};
    int completeToken_ = -1, failToken_ = -1;
};

}  // namespace game
