/*
 * Wraps a banner and an interstitial from the banner network and replaces the interstitial after
 * use. RequestBanner() and RequestInterstitial() create an ad, subscribe to its events and then
 * load it; in that order, an answer given during loadAd() already finds its handlers. A closed
 * interstitial and, up to a limit, a failed one lead through ReinitializeIterstitial() to a new
 * request with the stored id. The other handlers just write to the log. interstitialShowed and
 * interstitialStopped hold the state that can bar ShowInterstitial().
 */
#include "game/ads/AdMob.h"

#include "engine/core/Log.h"
#include "game/platform/Platform.h"

namespace game {

using carrot::Log;

// The network may keep the handles after we are gone; it must not call back into a dead wrapper.
AdMob::~AdMob() {
    // Assigning a fresh AdEvents drops the subscriptions, whose lambdas hold a bare this.
    if (bannerView) bannerView->events = AdEvents{};
    if (interstitial) interstitial->events = AdEvents{};
}

AdRequest AdMob::createAdRequest() const { return AdRequest().addExtra("color_bg", "9B30FF"); }

void AdMob::subscribe(AdEvents& e, bool banner) {
    using H = void (AdMob::*)(const void*, const AdEventArgs&);
    // Ties a member function to this object as a callback; it works for all twelve subscriptions
    // because every handler has the signature H.
    auto bind = [this](H h) { return [this, h](const void* s, const AdEventArgs& a) { (this->*h)(s, a); }; };
    // Both closing handlers hang on the closed event: closing runs first.
    if (banner) {
        e.OnAdLoaded.subscribe(bind(&AdMob::HandleAdLoaded));
        e.OnAdFailedToLoad.subscribe(bind(&AdMob::HandleAdFailedToLoad));
        e.OnAdOpening.subscribe(bind(&AdMob::HandleAdOpened));
        e.OnAdClosed.subscribe(bind(&AdMob::HandleAdClosing));
        e.OnAdClosed.subscribe(bind(&AdMob::HandleAdClosed));
        e.OnAdLeavingApplication.subscribe(bind(&AdMob::HandleAdLeftApplication));
    } else {
        e.OnAdLoaded.subscribe(bind(&AdMob::HandleInterstitialLoaded));
        e.OnAdFailedToLoad.subscribe(bind(&AdMob::HandleInterstitialFailedToLoad));
        e.OnAdOpening.subscribe(bind(&AdMob::HandleInterstitialOpened));
        e.OnAdClosed.subscribe(bind(&AdMob::HandleInterstitialClosing));
        e.OnAdClosed.subscribe(bind(&AdMob::HandleInterstitialClosed));
        e.OnAdLeavingApplication.subscribe(bind(&AdMob::HandleInterstitialLeftApplication));
    }
}

void AdMob::RequestBanner(const std::string& adID, AdSize adSize, AdPosition adPosition) {
    IBannerNetwork* net = Platform::bannerNetwork();
    // Without a network bannerView keeps the value it had, possibly null, so its users test it
    // first.
    if (!net) return;
    bannerView = net->createBannerView(adID, adSize, adPosition);
    subscribe(bannerView->events, true);
    bannerView->loadAd(createAdRequest());
}

void AdMob::RequestInterstitial(const std::string& adID) {
    // Stored before the network check, so a later reload has the id even if no request could be
    // made now. On a reload adID is interstitialID itself, and the self-assignment changes
    // nothing.
    interstitialID = adID;
    IBannerNetwork* net = Platform::bannerNetwork();
    if (net) {
        interstitial = net->createInterstitial(adID);
        subscribe(interstitial->events, false);
        interstitial->loadAd(createAdRequest());
    }
    interstitialShowed = false;
}

bool AdMob::ShowInterstitial() {
    // One request allows one showing: interstitialShowed bars another until the next request
    // clears it, and interstitialStopped is set once the reloads after failures are used up. Both
    // cases log the same message.
    if (interstitialShowed || interstitialStopped) {
        Log::write("Interstitial already showed");
        return false;
    }
    if (interstitial && interstitial->isLoaded()) {
        interstitial->show();
        interstitialShowed = true;
        return true;
    }
    Log::write("Interstitial is not ready yet.");
    return false;
}

void AdMob::ReinitializeIterstitial() {
    if (interstitial) {
        interstitial->destroy();
        // A destroyed interstitial's late answers would count against its successor.
        interstitial->events = AdEvents{};
    }
    RequestInterstitial(interstitialID);
    interstitialShowed = false;
}

void AdMob::HandleAdLoaded(const void*, const AdEventArgs&) { Log::write("HandleAdLoaded event received."); }
void AdMob::HandleAdFailedToLoad(const void*, const AdEventArgs& args) {
    Log::write("HandleFailedToReceiveAd event received with message: " + args.Message);
}
void AdMob::HandleAdOpened(const void*, const AdEventArgs&) { Log::write("HandleAdOpened event received"); }
void AdMob::HandleAdClosing(const void*, const AdEventArgs&) { Log::write("HandleAdClosing event received"); }
void AdMob::HandleAdClosed(const void*, const AdEventArgs&) { Log::write("HandleAdClosed event received"); }
void AdMob::HandleAdLeftApplication(const void*, const AdEventArgs&) {
    Log::write("HandleAdLeftApplication event received");
}
void AdMob::HandleInterstitialLoaded(const void*, const AdEventArgs&) {
    Log::write("HandleInterstitialLoaded event received.");
}

void AdMob::HandleInterstitialFailedToLoad(const void*, const AdEventArgs& args) {
    Log::write("HandleInterstitialFailedToLoad event received with message: " + args.Message);
    Log::write(args.toString());
    // The count before the increment is compared: with a limit of 3 and a count starting at 0, the
    // first three failures reload and the fourth stops. HandleInterstitialLoaded() does not reset
    // the count, so the failures need not follow one another.
    int previous = interstitialFailedCounter++;
    if (previous < kMaxFailedReloads)
        ReinitializeIterstitial();
    else
        interstitialStopped = true;
}

void AdMob::HandleInterstitialOpened(const void*, const AdEventArgs&) {
    Log::write("HandleInterstitialOpened event received");
}
void AdMob::HandleInterstitialClosing(const void*, const AdEventArgs&) {
    Log::write("HandleInterstitialClosing event received");
}
void AdMob::HandleInterstitialClosed(const void*, const AdEventArgs&) {
    Log::write("HandleInterstitialClosed event received");
    // Sends for the next ad as soon as this one is closed; the new request also clears
    // interstitialShowed, so ShowInterstitial() can succeed again once it has loaded.
    ReinitializeIterstitial();
}
void AdMob::HandleInterstitialLeftApplication(const void*, const AdEventArgs&) {
    Log::write("HandleInterstitialLeftApplication event received");
}

}  // namespace game
