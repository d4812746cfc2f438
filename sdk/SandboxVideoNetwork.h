#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "game/platform/VideoNetwork.h"

namespace sdk {

class Core;
class TestAdView;

// The video network in test mode. Its placements, as its dashboard would list them, are the default one
// ("video", skippable) and "rewardedVideo"; once initialised it keeps both loaded by itself: a placement
// loads again after each show, and tries again a while after a load that did not fill. Any other
// placement is never ready.
class SandboxVideoNetwork : public game::IVideoNetwork, public std::enable_shared_from_this<SandboxVideoNetwork> {
public:
    static constexpr const char* kDefaultPlacement = "video";
    static constexpr const char* kRewardedPlacement = "rewardedVideo";
    static constexpr double kRetrySeconds = 5.0;

    explicit SandboxVideoNetwork(std::shared_ptr<Core> core) : core_(std::move(core)) {}
    ~SandboxVideoNetwork() override;

    bool isSupported() const override { return true; }
    bool isInitialized() const override { return initialized_; }
    void initialize(const std::string& gameId, bool testMode) override;
    bool isReady() const override { return isReady(kDefaultPlacement); }
    bool isReady(const std::string& placement) const override;
    void show() override;
    void show(const std::string& placement, const game::ShowOptions& options) override;

private:
    struct Placement {
        bool ready = false;
        bool loading = false;
        bool showing = false;
        std::string ad;
    };
    void load(const std::string& placement);
    void play(const std::string& placement, std::function<void(game::ShowResult)> result);

    std::shared_ptr<Core> core_;
    bool initialized_ = false;
    std::map<std::string, Placement> placements_;
    carrot::Ref<TestAdView> view_;
};

}  // namespace sdk
