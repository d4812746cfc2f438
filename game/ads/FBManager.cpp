/*
 * Keeps ads of the native network loaded ahead of time and shows them on request. Loading starts
 * in awake, and a poll about once a second asks for whatever is neither loaded nor pending; the
 * ads' callbacks set the flags that the poll and the show methods read. One pair of templates,
 * load and show, serves interstitials and rewarded videos, with a struct per kind naming the
 * members and texts to use. Showing clears the loaded flag, so the poll can fetch a successor
 * while the shown ad is held in a separate handle. The banner stands apart: it is loaded on demand
 * and not polled.
 */
#include "game/ads/FBManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/ads/AdManager.h"
#include "game/ads/ReleaseDate.h"
#include "game/platform/Platform.h"

namespace game {

using carrot::Log;

FBManager* FBManager::Instance() { return recordedInstance(); }

void FBManager::awake() {
    totalTime = 1.0f;
    claimInstance(LaterCopies::KeptAlive);
    // The first loads start here rather than at the first poll, which comes more than a second
    // after start.
    LoadInterstitial();
    if (isRewardedUsed) LoadRewardedVideo();
}

void FBManager::start() {
    recordInstance();
    totalTime = 1.0f;
    // Worked out once, so later changes to Day, Month or Year do not affect ShowAdsForTimeCheck.
    releaseDate = releaseDateOf(Year, Month, Day);
}

// Compile-time settings for load and show. The pointers to members select the field:
// this->*Kind::loaded is isLoaded for this kind and isLoadedRewarded for the other. Being nested
// in FBManager gives the struct access to those private members. A new kind must supply every name
// the two templates use.
struct FBManager::InterstitialKind {
    using Ad = INativeInterstitialAd;
    static constexpr auto handle = &FBManager::interstitialAd;
    static constexpr auto loaded = &FBManager::isLoaded;
    static constexpr auto closed = &FBManager::didClose;
    static constexpr auto loading = &FBManager::interstitialLoading_;
    static constexpr auto shown = &FBManager::shownInterstitial_;
    static constexpr int kFallbackSequence = 0;
    static std::shared_ptr<Ad> create(INativeNetwork& net, const std::string& id) { return net.createInterstitial(id); }
    static constexpr auto didLoad = &Ad::InterstitialAdDidLoad;
    static constexpr auto didFail = &Ad::InterstitialAdDidFailWithError;
    static constexpr auto impression = &Ad::InterstitialAdWillLogImpression;
    static constexpr auto click = &Ad::InterstitialAdDidClick;
    static constexpr auto didClose = &Ad::InterstitialAdDidClose;
    static constexpr auto activityDestroyed = &Ad::InterstitialAdActivityDestroyed;
    static constexpr const char* kLoaded = "Interstitial ad loaded.";
    static constexpr const char* kFailed = "Interstitial ad failed to load with error: ";
    static constexpr const char* kImpression = "Interstitial ad logged impression.";
    static constexpr const char* kClicked = "Interstitial ad clicked.";
    static constexpr const char* kClosed = "Interstitial ad did close.";
    static constexpr const char* kDestroyedUnclosed[] = {"Interstitial activity destroyed without being closed first.",
                                                         "Game should resume."};
    // Empty, but needed: load calls it for both kinds.
    static void setOwnCallbacks(Ad&) {}
};

struct FBManager::RewardedKind {
    using Ad = INativeRewardedVideoAd;
    static constexpr auto handle = &FBManager::rewardedVideoAd;
    static constexpr auto loaded = &FBManager::isLoadedRewarded;
    static constexpr auto closed = &FBManager::didCloseRewarded;
    static constexpr auto loading = &FBManager::rewardedLoading_;
    static constexpr auto shown = &FBManager::shownRewardedVideo_;
    // A rewarded request with nothing loaded falls back to sequence 3, where the interstitial uses
    // sequence 0.
    static constexpr int kFallbackSequence = 3;
    static std::shared_ptr<Ad> create(INativeNetwork& net, const std::string& id) { return net.createRewardedVideo(id); }
    static constexpr auto didLoad = &Ad::RewardedVideoAdDidLoad;
    static constexpr auto didFail = &Ad::RewardedVideoAdDidFailWithError;
    static constexpr auto impression = &Ad::RewardedVideoAdWillLogImpression;
    static constexpr auto click = &Ad::RewardedVideoAdDidClick;
    static constexpr auto didClose = &Ad::RewardedVideoAdDidClose;
    static constexpr auto activityDestroyed = &Ad::RewardedVideoAdActivityDestroyed;
    static constexpr const char* kLoaded = "RewardedVideo ad loaded.";
    static constexpr const char* kFailed = "RewardedVideo ad failed to load with error: ";
    static constexpr const char* kImpression = "RewardedVideo ad logged impression.";
    static constexpr const char* kClicked = "RewardedVideo ad clicked.";
    static constexpr const char* kClosed = "Rewarded video ad did close.";
    static constexpr const char* kDestroyedUnclosed[] = {"Rewarded video activity destroyed without being closed first.",
                                                         "Game should resume. User should not get a reward."};
    // The server's verdict on the reward is only logged: this network's videos grant nothing.
    static void setOwnCallbacks(Ad& ad) {
        ad.RewardedVideoAdDidSucceed = [] { Log::write("Rewarded video ad validated by server"); };
        ad.RewardedVideoAdDidFail = [] { Log::write("Rewarded video ad not validated, or no response from server"); };
    }
};

// Each handle's callbacks act on that handle: a replaced ad's late answer does not mark its successor
// loaded, and closing a shown ad disposes that ad, not the fresh one the poll may have started since.
template <class Kind>
void FBManager::load(const std::string& placement) {
    INativeNetwork* net = Platform::nativeNetwork();
    // Without a network the flags stay as they are, so a load asked for by the poll is tried again
    // at its next turn.
    if (!net) return;
    using Ad = typename Kind::Ad;
    // A reference to the member itself, so the assignment below replaces the manager's handle and
    // not a local copy.
    std::shared_ptr<Ad>& slot = this->*Kind::handle;
    // The ad being replaced has failed or was never shown; the one on screen goes when it closes.
    if (slot && slot != this->*Kind::shown) slot->Dispose();
    slot = Kind::create(*net, placement);
    slot->Register(object());
    // The flags are set before LoadAd, so an answer that arrives during that call has the last
    // word. Loaded and loading are never true together: here one is cleared as the other is set,
    // and the callbacks clear loading.
    this->*Kind::loaded = false;
    this->*Kind::loading = true;
    // The callbacks are stored in the ad, so capturing a shared pointer to it would make the ad
    // own itself and never be freed.
    Ad* ad = slot.get();
    carrot::Ref<FBManager> self(this);
    // Gives the manager only while it exists and its handle still holds this ad, and null
    // otherwise.
    auto current = [self, ad]() -> FBManager* {
        FBManager* m = self.get();
        return m && (m->*Kind::handle).get() == ad ? m : nullptr;
    };
    ad->*Kind::didLoad = [current] {
        Log::write(Kind::kLoaded);
        if (FBManager* m = current()) {
            m->*Kind::loading = false;
            m->*Kind::loaded = true;
            // Cleared at load and set at close, so activityDestroyed can tell whether the ad was
            // closed before its activity ended.
            m->*Kind::closed = false;
        }
    };
    ad->*Kind::didFail = [current](const std::string& error) {
        if (FBManager* m = current()) {
            // With both flags false the next poll starts a new load. Failures are not counted, so
            // the retries go on for as long as loads fail.
            m->*Kind::loading = false;
            m->*Kind::loaded = false;
        }
        Log::write(Kind::kFailed + error);
    };
    ad->*Kind::impression = [] { Log::write(Kind::kImpression); };
    ad->*Kind::click = [] { Log::write(Kind::kClicked); };
    // Tests self rather than current(), because the poll may already have put a successor in the
    // handle; current() would then be null and this ad would not be disposed.
    ad->*Kind::didClose = [self, ad] {
        Log::write(Kind::kClosed);
        FBManager* m = self.get();
        if (!m) return;
        m->*Kind::closed = true;
        ad->Dispose();
    };
    ad->*Kind::activityDestroyed = [self] {
        FBManager* m = self.get();
        if (m && !(m->*Kind::closed))
            for (const char* line : Kind::kDestroyedUnclosed) Log::write(line);
    };
    Kind::setOwnCallbacks(*ad);
    // Comes last, so that each callback is in place before the first answer can arrive.
    ad->LoadAd();
}

template <class Kind>
void FBManager::show() {
    auto& slot = this->*Kind::handle;
    // A request made while a load is pending takes the fallback too, and does not wait. With no
    // AdManager either, nothing is shown.
    if (this->*Kind::loaded && slot) {
        this->*Kind::shown = slot;  // kept until the next show, whatever the poll loads meanwhile
        slot->Show();
        // Loading is already false for a loaded ad, so clearing this flag is what makes the next
        // poll fetch a replacement.
        this->*Kind::loaded = false;
    } else if (AdManager* m = AdManager::Instance()) {
        m->ShowSequence(Kind::kFallbackSequence);
    }
}

void FBManager::LoadInterstitial() { load<InterstitialKind>(InitID); }

void FBManager::LoadRewardedVideo() {
    if (isRewardedUsed) load<RewardedKind>(RewardedID);
}

void FBManager::update() {
    totalTime -= carrot::Time::deltaTime();
    if (totalTime < 0.0f) {
        // The countdown restarts from 1.0 and drops the overshoot. With frames of 0.4 seconds it
        // runs 0.6, 0.2, -0.2, so the poll fires every third frame, each 1.2 seconds.
        totalTime = 1.0f;
        if (!isLoaded && !interstitialLoading_) LoadInterstitial();
        if (!isLoadedRewarded && !rewardedLoading_ && isRewardedUsed) LoadRewardedVideo();
    }
}

void FBManager::ShowInterstitial() { show<InterstitialKind>(); }

void FBManager::ShowRewardedVideo() {
    // When rewarded videos are switched off the request is ignored, without the fallback sequence.
    if (isRewardedUsed) show<RewardedKind>();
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
    // The position is copied into the callback, since the load may answer long after ShowBanner
    // has returned.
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
    // Works without a banner as well; the log line is written either way.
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
