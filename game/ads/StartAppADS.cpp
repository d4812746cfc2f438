/*
 * Passes ad requests to the offerwall network, looked up anew for each request, which does nothing
 * when there is none. The interstitial is loaded and shown within one call, while the offerwall
 * waits for its ad: ShowOfferwall loads with a listener whose onReceiveAd shows the ad and passes
 * on a second listener for display, hiding and clicks.
 */
#include "game/ads/StartAppADS.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/platform/Platform.h"

namespace game {

using carrot::Log;

StartAppADS* StartAppADS::Instance() { return recordedInstance(); }

void StartAppADS::start() {
    claimInstance(LaterCopies::KeptAlive);
    ShowSplash();
    IOfferwallNetwork* net = Platform::offerwallNetwork();
    if (net) net->init();
    // Both listeners are created even without a network, before the early return.
    adEventListener = std::make_shared<AdEventListenerImplementation>();
    videoListener = std::make_shared<VideoListenerImplementation>();
    if (!net) return;
    // Set before loadAd, so the listener is in place when loading begins.
    net->setVideoListener(videoListener);
    net->loadAd();
}

void StartAppADS::ShowSplash() {
    if (IOfferwallNetwork* net = Platform::offerwallNetwork()) net->showSplash();
}

void StartAppADS::ShowInterstitial() {
    IOfferwallNetwork* net = Platform::offerwallNetwork();
    if (!net) return;
    net->loadAd();
    net->showAd();
}

void StartAppADS::ShowOfferwall() {
    IOfferwallNetwork* net = Platform::offerwallNetwork();
    if (!net) return;
    // Covers a call that comes before start(); later calls reuse the same listener.
    if (!adEventListener) adEventListener = std::make_shared<AdEventListenerImplementation>();
    net->loadAd(OfferwallAdMode::OFFERWALL, adEventListener);
}

void StartAppADS::ShowBanner() {
    if (IOfferwallNetwork* net = Platform::offerwallNetwork())
        net->addBanner(OfferwallBannerType::STANDARD, OfferwallBannerPosition::BOTTOM);
}

void StartAppADS::HideBanner() {
    // The banner is removed by position, so this must match the one ShowBanner uses.
    if (IOfferwallNetwork* net = Platform::offerwallNetwork()) net->removeBanner(OfferwallBannerPosition::BOTTOM);
}

// Created here so that onReceiveAd has a display listener to pass on from the first ad.
StartAppADS::AdEventListenerImplementation::AdEventListenerImplementation()
    : adDisplayListener(std::make_shared<AdDisplayListenerImplementation>()) {}

void StartAppADS::AdEventListenerImplementation::onReceiveAd() {
    Log::write("Ad received");
    if (IOfferwallNetwork* net = Platform::offerwallNetwork()) net->showAd(adDisplayListener);
}

void StartAppADS::AdEventListenerImplementation::onFailedToReceiveAd() { Log::write("Ad failed to receive"); }

void StartAppADS::AdDisplayListenerImplementation::adHidden() { Log::write("Ad Hidden"); }
void StartAppADS::AdDisplayListenerImplementation::adDisplayed() { Log::write("Ad Displayed"); }
void StartAppADS::AdDisplayListenerImplementation::adClicked() { Log::write("Ad Clicked"); }

void StartAppADS::VideoListenerImplementation::onVideoCompleted() { Log::write("Rewarded Video Completed"); }

}  // namespace game
