#include "game/ads/FBManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/ads/AdManager.h"
#include "game/ads/ReleaseDate.h"
#include "game/platform/Platform.h"

namespace game {

using carrot::Log;

carrot::Ref<FBManager> FBManager::_instance;

FBManager* FBManager::Instance() {
    if (!_instance || _instance->destroyed()) {
        _instance.reset();
        if (carrot::World* w = carrot::World::current())
            if (FBManager* found = w->findComponent<FBManager>()) {
                _instance = carrot::Ref<FBManager>(found);
                w->dontDestroyOnLoad(found->object());
            }
    }
    return _instance.get();
}

void FBManager::awake() {
    totalTime = 1.0f;
    if (!_instance || _instance->destroyed()) {
        _instance = carrot::Ref<FBManager>(this);
        world().dontDestroyOnLoad(object());
    }
    LoadInterstitial();
    if (isRewardedUsed) LoadRewardedVideo();
}

void FBManager::start() {
    _instance = carrot::Ref<FBManager>(this);
    totalTime = 1.0f;
    releaseDate = releaseDateOf(Year, Month, Day);
}

// The handles belong to this component, so their callbacks can never outlive it.
void FBManager::LoadInterstitial() {
    INativeNetwork* net = Platform::nativeNetwork();
    if (!net) return;
    // A replaced interstitial is dropped with its callbacks, so a late answer for it cannot mark the
    // new one loaded.
    interstitialAd = net->createInterstitial(InitID);
    interstitialAd->Register(object());
    INativeInterstitialAd* ad = interstitialAd.get();
    ad->InterstitialAdDidLoad = [this] {
        Log::write("Interstitial ad loaded.");
        isLoaded = true;
        didClose = false;
    };
    ad->InterstitialAdDidFailWithError = [this](const std::string& error) {
        isLoaded = false;
        Log::write("Interstitial ad failed to load with error: " + error);
    };
    ad->InterstitialAdWillLogImpression = [] { Log::write("Interstitial ad logged impression."); };
    ad->InterstitialAdDidClick = [] { Log::write("Interstitial ad clicked."); };
    ad->InterstitialAdDidClose = [this] {
        Log::write("Interstitial ad did close.");
        didClose = true;
        if (interstitialAd) interstitialAd->Dispose();
    };
    ad->InterstitialAdActivityDestroyed = [this] {
        if (!didClose) {
            Log::write("Interstitial activity destroyed without being closed first.");
            Log::write("Game should resume.");
        }
    };
    ad->LoadAd();
}

void FBManager::LoadRewardedVideo() {
    if (!isRewardedUsed) return;
    INativeNetwork* net = Platform::nativeNetwork();
    if (!net) return;
    rewardedVideoAd = net->createRewardedVideo(RewardedID);
    rewardedVideoAd->Register(object());
    INativeRewardedVideoAd* ad = rewardedVideoAd.get();
    ad->RewardedVideoAdDidLoad = [this] {
        Log::write("RewardedVideo ad loaded.");
        isLoadedRewarded = true;
        didCloseRewarded = false;
    };
    ad->RewardedVideoAdDidFailWithError = [this](const std::string& error) {
        isLoadedRewarded = false;
        Log::write("RewardedVideo ad failed to load with error: " + error);
    };
    ad->RewardedVideoAdWillLogImpression = [] { Log::write("RewardedVideo ad logged impression."); };
    ad->RewardedVideoAdDidClick = [] { Log::write("RewardedVideo ad clicked."); };
    ad->RewardedVideoAdDidSucceed = [] { Log::write("Rewarded video ad validated by server"); };
    ad->RewardedVideoAdDidFail = [] { Log::write("Rewarded video ad not validated, or no response from server"); };
    ad->RewardedVideoAdDidClose = [this] {
        Log::write("Rewarded video ad did close.");
        didCloseRewarded = true;
        if (rewardedVideoAd) rewardedVideoAd->Dispose();
    };
    ad->RewardedVideoAdActivityDestroyed = [this] {
        if (!didCloseRewarded) {
            Log::write("Rewarded video activity destroyed without being closed first.");
            Log::write("Game should resume. User should not get a reward.");
        }
    };
    ad->LoadAd();
}

void FBManager::update() {
    totalTime -= carrot::Time::deltaTime();
    if (totalTime < 0.0f) {
        totalTime = 1.0f;
        if (!isLoaded) LoadInterstitial();
        if (!isLoadedRewarded && isRewardedUsed) LoadRewardedVideo();
    }
}

void FBManager::ShowInterstitial() {
    if (isLoaded && interstitialAd) {
        interstitialAd->Show();
        isLoaded = false;
    } else if (AdManager* m = AdManager::Instance()) {
        m->ShowSequence(0);
    }
}

void FBManager::ShowRewardedVideo() {
    if (!isRewardedUsed) return;
    if (isLoadedRewarded && rewardedVideoAd) {
        rewardedVideoAd->Show();
        isLoadedRewarded = false;
    } else if (AdManager* m = AdManager::Instance()) {
        m->ShowSequence(3);
    }
}

void FBManager::ShowBanner(NativeBannerPosition myBannerPosition) {
    if (adView) adView->Dispose();
    adView.reset();
    INativeNetwork* net = Platform::nativeNetwork();
    if (!net) return;
    adView = net->createBanner(BannerID, NativeBannerSize::BANNER_HEIGHT_50);
    adView->Register(object());
    INativeBannerView* view = adView.get();
    view->AdViewDidLoad = [view, myBannerPosition] { view->Show(myBannerPosition); };
    view->AdViewDidFailWithError = [](const std::string& error) {
        Log::write("Banner failed to load with error: " + error);
    };
    view->AdViewWillLogImpression = [] { Log::write("Banner logged impression."); };
    view->AdViewDidClick = [] { Log::write("Banner clicked."); };
    view->LoadAd();
}

void FBManager::HideBanner() {
    if (adView) adView->Dispose();
    adView.reset();
    Log::write("AdViewTest was destroyed!");
}

bool FBManager::ShowAdsForTimeCheck() const { return releaseDateReached(releaseDate); }

void FBManager::onDestroy() {
    if (interstitialAd) interstitialAd->Dispose();
    if (rewardedVideoAd) rewardedVideoAd->Dispose();
}

}  // namespace game
