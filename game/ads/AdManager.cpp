#include "game/ads/AdManager.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "game/ads/ReleaseDate.h"
#include "game/platform/Platform.h"

namespace game {

using carrot::Log;

std::string adNetworkName(AdNetwork n) {
    switch (n) {
    case AdNetwork::EMPTY: return "EMPTY";
    case AdNetwork::ADMOBINTERSTITIAL: return "ADMOBINTERSTITIAL";
    case AdNetwork::CHARTBOOST: return "CHARTBOOST";
    case AdNetwork::VIDEOADS: return "VIDEOADS";
    case AdNetwork::VIDEOADSREWARDEDVIDEO: return "VIDEOADSREWARDEDVIDEO";
    case AdNetwork::CHARTBOOSTREWARDEDVIDEO: return "CHARTBOOSTREWARDEDVIDEO";
    }
    // Reached by a value outside the enumerators, which is written as its number, for example 42
    // as "42".
    return std::to_string(static_cast<int32_t>(n));
}

AdManager::AdManager() : adMob(std::make_unique<AdMob>()) {}
AdManager::~AdManager() = default;

AdManager* AdManager::Instance() {
    AdManager* m = recordedInstance();
    // A caller may come before start() has run; this makes sure the ids are copied by then. With
    // no instance recorded the caller gets null.
    if (m) m->initialize();
    return m;
}

void AdManager::awake() {
    if (claimInstance(LaterCopies::Destroyed)) initialize();
}

void AdManager::onEnable() {
    ICachedAdNetwork* cb = Platform::cachedAdNetwork();
    if (!cb) return;
    // The network may hold these callbacks longer than the component lives, so they go through a
    // Ref and do nothing once it yields null.
    carrot::Ref<AdManager> self(this);
    completeToken_ = cb->subscribeDidCompleteRewardedVideo([self](const std::string& loc, int reward) {
        if (AdManager* m = self.get()) m->didCompleteRewardedVideo(loc, reward);
    });
    failToken_ = cb->subscribeDidFailToLoadRewardedVideo([self](const std::string& loc, int error) {
        if (AdManager* m = self.get()) m->didFailToLoadRewardedVideo(loc, error);
    });
}

void AdManager::onDisable() {
    ICachedAdNetwork* cb = Platform::cachedAdNetwork();
    if (!cb) return;
    cb->unsubscribeDidCompleteRewardedVideo(completeToken_);
    cb->unsubscribeDidFailToLoadRewardedVideo(failToken_);
    // Back to the fields' initial value, which stands for no subscription.
    completeToken_ = failToken_ = -1;
}

void AdManager::start() {
    recordInstance();
    initialize();
    world().dontDestroyOnLoad(object());
    // The date is built once, here; until then ShowAdsForTimeCheck() works from the field's
    // initial 1, 1, 1.
    releaseDate = releaseDateOf(Year, Month, Day);
}

void AdManager::initialize() {
    Log::write("initialize called...");
    // The ids are copied once per instance, so a change to the public id fields after the first
    // call has no effect.
    if (initialized) return;
    admobBannerID = aSAdmobBannerID;
    admobInterstitialID = aSAdmobInterstitialID;
    chartboostID = aSChartboostID;
    chartboostSignature = aSChartboostSignature;
    videoAdsID = aSVideoAdsID;
    initialized = true;
}

void AdManager::ShowSequence(int sequenceId) {
    if (sequenceId < 0 || sequenceId >= static_cast<int>(adSequences.size())) return;
    // Stored before the check for an empty sequence, so ShowDefaultFailover() refers to this
    // sequence even when it shows nothing.
    currentSeqNum = sequenceId;
    AdSequence& s = adSequences[static_cast<size_t>(sequenceId)];
    if (s.adSequence.empty()) return;
    // A position left out of range by the data starts the list again rather than reading past it.
    if (s.Count() < 0 || s.Count() >= static_cast<int>(s.adSequence.size())) s.setCount(0);
    AdNetwork network = s.adSequence[static_cast<size_t>(s.Count())];
    if (s.skipFirst && s.IsFirst()) return;
    // The position moves on before the attempt, so a network that fails still uses up its turn.
    // With three networks and Count() at 2, the third is tried and the count wraps to 0, which is
    // also the number logged.
    s.setCount((s.Count() + 1) % static_cast<int>(s.adSequence.size()));
    Log::write(std::to_string(s.Count()));
    Log::write(adNetworkName(network));
    bool shown = showAdNetwork(network);
    // The failover gets one try, whose result is not looked at; a failover equal to the network
    // that just failed is not tried again.
    if (!shown && network != s.failOver) showAdNetwork(s.failOver);
}

bool AdManager::showAdNetwork(AdNetwork currNetwork) {
    switch (currNetwork) {
    case AdNetwork::ADMOBINTERSTITIAL: return ShowAdmobInterstitial();
    case AdNetwork::CHARTBOOST: return ShowChartboostInterstitial();
    case AdNetwork::VIDEOADS: return ShowVideoAds();
    case AdNetwork::VIDEOADSREWARDEDVIDEO: return ShowVideoRewardedVideo(kRewardedPlacement);
    case AdNetwork::CHARTBOOSTREWARDEDVIDEO: return ShowChartboostRewardedVideo();
    // EMPTY and unknown values count as shown, so a blank slot in a sequence shows nothing and
    // does not set off the failover.
    default: return true;
    }
}

bool AdManager::ShowAdmobInterstitial() {
    // The first call also sends the request, so unless the ad loads at once this returns false and
    // the failover gets the turn.
    initializeAdmobInterstitial();
    return adMob->ShowInterstitial();
}

bool AdManager::ShowChartboostInterstitial() {
    initializeChartboost();
    ICachedAdNetwork* cb = Platform::cachedAdNetwork();
    if (cb && cb->hasInterstitial(ICachedAdNetwork::kDefaultLocation)) {
        cb->showInterstitial(ICachedAdNetwork::kDefaultLocation);
        Log::write("Chartboost show interstitial called.");
        return true;
    }
    // Nothing can be shown now, so an ad is asked for that a later call may find cached.
    if (cb) cb->cacheInterstitial(ICachedAdNetwork::kDefaultLocation);
    Log::write("Chartboost interstitial not cached.");
    return false;
}

bool AdManager::ShowChartboostRewardedVideo() {
    initializeChartboost();
    ICachedAdNetwork* cb = Platform::cachedAdNetwork();
    if (cb && cb->hasRewardedVideo(ICachedAdNetwork::kDefaultLocation)) {
        cb->showRewardedVideo(ICachedAdNetwork::kDefaultLocation);
        Log::write("Chartboost show interstitial called.");
        return true;
    }
    if (cb) cb->cacheRewardedVideo(ICachedAdNetwork::kDefaultLocation);
    Log::write("Chartboost interstitial not cached.");
    return false;
}

bool AdManager::ShowVideoAds() {
    initializeVideoAds();
    IVideoNetwork* v = Platform::videoNetwork();
    if (v && v->isSupported() && v->isReady()) {
        v->show();
        return true;
    }
    return false;
}

bool AdManager::ShowVideoRewardedVideo(const std::string& zone) {
    initializeVideoAds();
    IVideoNetwork* v = Platform::videoNetwork();
    if (!v) return false;
    carrot::Ref<AdManager> self(this);
    ShowOptions options;
    options.resultCallback = [self](ShowResult r) {
        if (AdManager* m = self.get()) m->AdCallbackhandler(r);
    };
    // An empty zone asks about the network as a whole; showAdNetwork() passes kRewardedPlacement
    // and so asks about that placement.
    bool ready = zone.empty() ? v->isReady() : v->isReady(zone);
    if (!ready) return false;
    v->show(zone, options);
    return true;
}

void AdManager::startChartboost() {
    ICachedAdNetwork* cb = Platform::cachedAdNetwork();
    if (!cb) return;
    cb->initialize(chartboostID, chartboostSignature);
    Log::write("Chartboost initialized. key: " + chartboostID);
}

void AdManager::initializeChartboost() {
    ICachedAdNetwork* cb = Platform::cachedAdNetwork();
    // This check covers the start and both cache requests, so the method can be called ahead of
    // every show without repeating them.
    if (!cb || cb->isInitialized()) return;
    startChartboost();
    cb->cacheInterstitial(ICachedAdNetwork::kDefaultLocation);
    cb->cacheRewardedVideo(ICachedAdNetwork::kDefaultLocation);
}

void AdManager::cacheChartboost() {
    ICachedAdNetwork* cb = Platform::cachedAdNetwork();
    if (!cb || cb->isInitialized()) return;
    startChartboost();
}

void AdManager::initializeVideoAds() {
    IVideoNetwork* v = Platform::videoNetwork();
    if (v && v->isSupported() && !v->isInitialized()) v->initialize(videoAdsID, false);
}

void AdManager::initializeAdmobInterstitial() {
    if (initAdmobInterstitial) return;
    // Set before the request, so it is made once from here; later loads are AdMob's own, after a
    // close or a failure.
    initAdmobInterstitial = true;
    adMob->RequestInterstitial(admobInterstitialID);
}

void AdManager::initAdNetwork(AdNetwork adNetwork) {
    switch (adNetwork) {
    case AdNetwork::ADMOBINTERSTITIAL: initializeAdmobInterstitial(); break;
    case AdNetwork::CHARTBOOST:
    case AdNetwork::CHARTBOOSTREWARDEDVIDEO:
        initializeChartboost();
        cacheChartboost();
        break;
    case AdNetwork::VIDEOADS:
    case AdNetwork::VIDEOADSREWARDEDVIDEO: initializeVideoAds(); break;
    default: break;
    }
}

void AdManager::ShowBanner() {
    if (!admobBanner) return;
    initializeAdmobBanner();
    if (adMob->bannerView) adMob->bannerView->show();
}

void AdManager::initializeAdmobBanner() {
    if (initAdmobBanner) return;
    int size = static_cast<int>(admobBannerSize);
    // BannerSize is carried over to AdSize by number. Outside 0 to 4 nothing is requested and
    // ShowBanner() finds no view; the flag is set either way, so there is no second try.
    if (size >= 0 && size <= 4) adMob->RequestBanner(admobBannerID, static_cast<AdSize>(size), admobBannerPosition);
    initAdmobBanner = true;
}

void AdManager::HideBanner() {
    if (adMob->bannerView) adMob->bannerView->hide();
}

bool AdManager::IsRewardReady() {
    // This only asks whether a video is ready; it starts neither network.
    ICachedAdNetwork* cb = Platform::cachedAdNetwork();
    if (cb && cb->hasRewardedVideo(ICachedAdNetwork::kDefaultLocation)) return true;
    IVideoNetwork* v = Platform::videoNetwork();
    return v && v->isReady(kRewardedPlacement);
}

void AdManager::ShowFailover(AdNetwork current, AdNetwork failOver) {
    if (current != failOver) showAdNetwork(failOver);
}

void AdManager::ShowDefaultFailover(AdNetwork current) {
    if (currentSeqNum < 0 || currentSeqNum >= static_cast<int>(adSequences.size())) return;
    ShowFailover(current, adSequences[static_cast<size_t>(currentSeqNum)].failOver);
}

bool AdManager::ShowAdsForTimeCheck() const { return releaseDateReached(releaseDate); }

carrot::Object* AdManager::screenController() {
    carrot::Object* o = canvasController.get();
    // This component's object is kept across scene loads while the canvas may go with its scene,
    // hence the fresh lookup. Without a match the stored reference is emptied and the result is
    // null.
    if (!o || o->destroyed()) {
        o = world().find("Canvas");
        canvasController = o ? o->ref() : carrot::Ref<carrot::Object>();
    }
    return o;
}

// The screens' operations by name on the object named "Canvas": CanvasController registers them
// (game/screens/ScreensTypes.cpp); tests/game/screens/ScreensTest.cpp holds the two ends together.
void AdManager::callScreen(const char* operation) {
    carrot::SceneManager* scenes = world().scenes();
    // Outcomes that arrive in scene 0 are dropped; without a scene manager the call goes ahead.
    if (scenes && scenes->activeIndex() == 0) return;
    if (carrot::Object* o = screenController()) carrot::Registry::instance().call(*o, operation);
}

// The location and the reward amount go no further; the screen's operation receives neither.
void AdManager::didCompleteRewardedVideo(const std::string&, int) { callScreen(kGiveReward); }

void AdManager::didFailToLoadRewardedVideo(const std::string&, int) { callScreen(kFailReward); }

void AdManager::AdCallbackhandler(ShowResult result) {
    switch (result) {
    case ShowResult::Finished:
        callScreen(kGiveReward);
        Log::write("Ad Finished. Rewarding player...");
        break;
    // A skipped video calls neither operation, so the screen is not told of it.
    case ShowResult::Skipped: Log::write("Ad skipped. Son, I am dissapointed in you"); break;
    case ShowResult::Failed:
        callScreen(kFailReward);
        Log::write("I swear this has never happened to me before");
        break;
    }
}

}  // namespace game
