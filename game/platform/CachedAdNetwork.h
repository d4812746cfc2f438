#pragma once
#include <functional>
#include <string>

namespace game {

// The cached-ad network: interstitials and rewarded videos cached ahead at a location.
class ICachedAdNetwork {
public:
    static constexpr const char* kDefaultLocation = "Default";
    using CompleteRewardedVideo = std::function<void(const std::string& location, int reward)>;
    using FailToLoadRewardedVideo = std::function<void(const std::string& location, int error)>;

    virtual ~ICachedAdNetwork() = default;
    virtual bool isInitialized() const = 0;
    // The signature is a credential: implementations must not show, log or store it.
    virtual void initialize(const std::string& appId, const std::string& appSignature) = 0;
    virtual void cacheInterstitial(const std::string& location) = 0;
    virtual void cacheRewardedVideo(const std::string& location) = 0;
    virtual bool hasInterstitial(const std::string& location) const = 0;
    virtual void showInterstitial(const std::string& location) = 0;
    virtual bool hasRewardedVideo(const std::string& location) const = 0;
    virtual void showRewardedVideo(const std::string& location) = 0;

    // Subscriptions return a token for unsubscribing.
    virtual int subscribeDidCompleteRewardedVideo(CompleteRewardedVideo handler) = 0;
    virtual void unsubscribeDidCompleteRewardedVideo(int token) = 0;
    virtual int subscribeDidFailToLoadRewardedVideo(FailToLoadRewardedVideo handler) = 0;
    virtual void unsubscribeDidFailToLoadRewardedVideo(int token) = 0;
};

}  // namespace game
