/*
 * Declares the owner of one banner view and one interstitial, both held by shared pointer.
 * Requests carry an ad id, and the network's events come back to handler methods of one common
 * signature, with a separate set for the banner and for the interstitial. The interstitial's
 * progress lives in private flags and a failure counter, of which callers can read the stopped
 * flag and the counter.
 */
#pragma once
#include <memory>
#include <string>

#include "game/platform/BannerNetwork.h"

namespace game {

// Drives the banner network: the one banner view, and one interstitial kept loaded, reloaded after every
// close and after failed loads until too many have failed.
class AdMob {
public:
    static constexpr int kMaxFailedReloads = 20;

    AdMob() = default;
    // Copying is deleted because a copy would share the same two ads through the shared pointers
    // while counting failures on its own.
    AdMob(const AdMob&) = delete;
    AdMob& operator=(const AdMob&) = delete;
    ~AdMob();

    std::shared_ptr<IBannerView> bannerView;

    void RequestBanner(const std::string& adID, AdSize adSize, AdPosition adPosition);
    void RequestInterstitial(const std::string& adID);
    bool ShowInterstitial();  // true only when a loaded interstitial was shown now
    void ReinitializeIterstitial();

    void HandleAdLoaded(const void* sender, const AdEventArgs& args);
    void HandleAdFailedToLoad(const void* sender, const AdEventArgs& args);
    void HandleAdOpened(const void* sender, const AdEventArgs& args);
    void HandleAdClosing(const void* sender, const AdEventArgs& args);
    void HandleAdClosed(const void* sender, const AdEventArgs& args);
    void HandleAdLeftApplication(const void* sender, const AdEventArgs& args);
    void HandleInterstitialLoaded(const void* sender, const AdEventArgs& args);
    void HandleInterstitialFailedToLoad(const void* sender, const AdEventArgs& args);
    void HandleInterstitialOpened(const void* sender, const AdEventArgs& args);
    void HandleInterstitialClosing(const void* sender, const AdEventArgs& args);
    void HandleInterstitialClosed(const void* sender, const AdEventArgs& args);
    void HandleInterstitialLeftApplication(const void* sender, const AdEventArgs& args);

    // Plain reads that change nothing, so they can be polled at any time.
    bool stopped() const { return interstitialStopped; }
    int failedLoads() const { return interstitialFailedCounter; }

private:
    AdRequest createAdRequest() const;
    void subscribe(AdEvents& e, bool banner);

    // Null in a new object, which makes no request by itself.
    std::shared_ptr<IInterstitialAd> interstitial;
    bool interstitialShowed = false;
    bool interstitialStopped = false;
    int interstitialFailedCounter = 0;
    std::string interstitialID;
};

}  // namespace game
