#pragma once
#include <memory>

#include "game/platform/BannerNetwork.h"

namespace sdk {

class Core;

// The banner network in test mode: banner strips at their position and full-screen test interstitials.
class SandboxBannerNetwork : public game::IBannerNetwork {
public:
    explicit SandboxBannerNetwork(std::shared_ptr<Core> core) : core_(std::move(core)) {}
    std::shared_ptr<game::IBannerView> createBannerView(const std::string& unitId, game::AdSize size,
                                                        game::AdPosition position) override;
    std::shared_ptr<game::IInterstitialAd> createInterstitial(const std::string& unitId) override;

private:
    std::shared_ptr<Core> core_;
};

}  // namespace sdk
