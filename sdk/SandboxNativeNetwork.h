#pragma once
#include <memory>

#include "game/platform/NativeNetwork.h"

namespace sdk {

class Core;

// The native network in test mode: full-screen test interstitials and rewarded videos, banner strips,
// and native ads whose test content fills the game's own panel. Banners and native ads count an
// impression once they have been on the screen for a second.
class SandboxNativeNetwork : public game::INativeNetwork {
public:
    explicit SandboxNativeNetwork(std::shared_ptr<Core> core) : core_(std::move(core)) {}
    std::shared_ptr<game::INativeInterstitialAd> createInterstitial(const std::string& placementId) override;
    std::shared_ptr<game::INativeRewardedVideoAd> createRewardedVideo(const std::string& placementId) override;
    std::shared_ptr<game::INativeBannerView> createBanner(const std::string& placementId,
                                                          game::NativeBannerSize size) override;
    std::shared_ptr<game::INativeAd> createNativeAd(const std::string& placementId) override;
    std::shared_ptr<game::INativeAd> createNativeBannerAd(const std::string& placementId) override;

    // The test content of every native ad.
    static constexpr const char* kAdvertiser = "Sandbox Advertiser";
    static constexpr const char* kSocialContext = "Test ad: no one has seen it yet";
    static constexpr const char* kBody = "This is a test ad of the sandbox native network.";
    static constexpr const char* kSponsored = "Sponsored";
    static constexpr const char* kCallToAction = "Learn More";

private:
    std::shared_ptr<Core> core_;
};

// True when the object is drawn: alive, active, under an enabled canvas, and on the screen.
bool onScreen(const carrot::Object& o);

}  // namespace sdk
