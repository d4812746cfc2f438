#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Ref.h"
#include "game/platform/OfferwallNetwork.h"

namespace sdk {

class Core;
class TestAdView;

// The offerwall network in test mode. A load fills the network's one ad slot (a test video in the
// default mode, a wall of test offers in offerwall mode); a show shows what the slot holds. The splash
// needs no load: when the network fills it, it shows at once and closes after 3 seconds or by its close
// button; without fill nothing shows.
class SandboxOfferwallNetwork : public game::IOfferwallNetwork,
                                public std::enable_shared_from_this<SandboxOfferwallNetwork> {
public:
    static constexpr float kSplashSeconds = 3.0f;

    explicit SandboxOfferwallNetwork(std::shared_ptr<Core> core) : core_(std::move(core)) {}
    ~SandboxOfferwallNetwork() override;

    void init() override;
    void showSplash() override;
    void setVideoListener(std::shared_ptr<game::IVideoListener> listener) override;
    void loadAd() override;
    void loadAd(game::OfferwallAdMode mode, std::shared_ptr<game::IAdEventListener> listener) override;
    bool showAd() override;
    bool showAd(std::shared_ptr<game::IAdDisplayListener> listener) override;
    void addBanner(game::OfferwallBannerType type, game::OfferwallBannerPosition position) override;
    void removeBanner(game::OfferwallBannerPosition position) override;

private:
    struct Loaded {
        game::OfferwallAdMode mode;
        std::string ad;
    };
    void load(game::OfferwallAdMode mode, std::weak_ptr<game::IAdEventListener> listener, bool withListener);
    carrot::Ref<TestAdView>& bannerAt(game::OfferwallBannerPosition p);

    std::shared_ptr<Core> core_;
    bool initialized_ = false;
    std::weak_ptr<game::IVideoListener> videoListener_;
    std::optional<Loaded> slot_;
    carrot::Ref<TestAdView> view_, splash_, top_, bottom_;
    int bannerGen_[2] = {0, 0};
};

}  // namespace sdk
