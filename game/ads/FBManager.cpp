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

// Each handle's callbacks act on that handle: a replaced ad's late answer does not mark its successor
// loaded, and closing a shown ad disposes that ad, not the fresh one the poll may have started since.
void FBManager::LoadInterstitial() {
    INativeNetwork* net = Platform::nativeNetwork();
    if (!net) return;
    interstitialAd = net->createInterstitial(InitID);
    interstitialAd->Register(object());
    INativeInterstitialAd* ad = interstitialAd.get();
    carrot::Ref<FBManager> self(this);
    auto current = [self, ad]() -> FBManager* {
        FBManager* m = self.get();
        return m && m->interstitialAd.get() == ad ? m : nullptr;
    };
    ad->InterstitialAdDidLoad = [current] {
        Log::write("Interstitial ad loaded.");
        if (FBManager* m = current()) {
            m->isLoaded = true;
            m->didClose = false;
        }
    };
    ad->InterstitialAdDidFailWithError = [current](const std::string& error) {
        if (FBManager* m = current()) m->isLoaded = false;
        Log::write("Interstitial ad failed to load with error: " + error);
    };
    ad->InterstitialAdWillLogImpression = [] { Log::write("Interstitial ad logged impression."); };
    ad->InterstitialAdDidClick = [] { Log::write("Interstitial ad clicked."); };
    ad->InterstitialAdDidClose = [self, ad] {
        Log::write("Interstitial ad did close.");
        FBManager* m = self.get();
        if (!m) return;
        m->didClose = true;
        ad->Dispose();
    };
    ad->InterstitialAdActivityDestroyed = [self] {
        FBManager* m = self.get();
        if (m && !m->didClose) {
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
    carrot::Ref<FBManager> self(this);
    auto current = [self, ad]() -> FBManager* {
        FBManager* m = self.get();
        return m && m->rewardedVideoAd.get() == ad ? m : nullptr;
    };
    ad->RewardedVideoAdDidLoad = [current] {
        Log::write("RewardedVideo ad loaded.");
        if (FBManager* m = current()) {
            m->isLoadedRewarded = true;
            m->didCloseRewarded = false;
        }
    };
    ad->RewardedVideoAdDidFailWithError = [current](const std::string& error) {
        if (FBManager* m = current()) m->isLoadedRewarded = false;
        Log::write("RewardedVideo ad failed to load with error: " + error);
    };
    ad->RewardedVideoAdWillLogImpression = [] { Log::write("RewardedVideo ad logged impression."); };
    ad->RewardedVideoAdDidClick = [] { Log::write("RewardedVideo ad clicked."); };
    ad->RewardedVideoAdDidSucceed = [] { Log::write("Rewarded video ad validated by server"); };
    ad->RewardedVideoAdDidFail = [] { Log::write("Rewarded video ad not validated, or no response from server"); };
    ad->RewardedVideoAdDidClose = [self, ad] {
        Log::write("Rewarded video ad did close.");
        FBManager* m = self.get();
        if (!m) return;
        m->didCloseRewarded = true;
        ad->Dispose();
    };
    ad->RewardedVideoAdActivityDestroyed = [self] {
        FBManager* m = self.get();
        if (m && !m->didCloseRewarded) {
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
        shownInterstitial_ = interstitialAd;  // kept until the next show, whatever the poll loads meanwhile
        interstitialAd->Show();
        isLoaded = false;
    } else if (AdManager* m = AdManager::Instance()) {
        m->ShowSequence(0);
    }
}

void FBManager::ShowRewardedVideo() {
    if (!isRewardedUsed) return;
    if (isLoadedRewarded && rewardedVideoAd) {
        shownRewardedVideo_ = rewardedVideoAd;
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
    carrot::Ref<FBManager> self(this);
    view->AdViewDidLoad = [self, view, myBannerPosition] {
        if (self) view->Show(myBannerPosition);
    };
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
