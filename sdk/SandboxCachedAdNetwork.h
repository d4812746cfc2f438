/*
 * Declares an ad network that holds at most one ad per kind and location and reports rewarded
 * videos through token-numbered handlers. It must be owned by a shared_ptr, because its delayed
 * answers reach it through weak_from_this().
 */
#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "game/platform/CachedAdNetwork.h"

namespace sdk {

class Core;
class TestAdView;

// The cached-ad network in test mode: interstitials and rewarded videos cached per location.
class SandboxCachedAdNetwork : public game::ICachedAdNetwork,
                               public std::enable_shared_from_this<SandboxCachedAdNetwork> {
public:
    // The error codes of a rewarded video that could not be had.
    static constexpr int kErrorNoFill = 1;
    static constexpr int kErrorPlayback = 2;
    static constexpr int kErrorNotInitialized = 3;
    static constexpr int kRewardAmount = 1;

    explicit SandboxCachedAdNetwork(std::shared_ptr<Core> core) : core_(std::move(core)) {}
    ~SandboxCachedAdNetwork() override;

    bool isInitialized() const override;
    void initialize(const std::string& appId, const std::string& appSignature) override;
    void cacheInterstitial(const std::string& location) override;
    void cacheRewardedVideo(const std::string& location) override;
    bool hasInterstitial(const std::string& location) const override;
    void showInterstitial(const std::string& location) override;
    bool hasRewardedVideo(const std::string& location) const override;
    void showRewardedVideo(const std::string& location) override;
    int subscribeDidCompleteRewardedVideo(CompleteRewardedVideo handler) override;
    void unsubscribeDidCompleteRewardedVideo(int token) override;
    int subscribeDidFailToLoadRewardedVideo(FailToLoadRewardedVideo handler) override;
    void unsubscribeDidFailToLoadRewardedVideo(int token) override;

private:
    // cached and loading are never both true: a load starts only when both are false, and its
    // answer clears loading before it may set cached.
    struct Slot {
        bool cached = false;
        bool loading = false;
        // The record's name for the latest load; it stays after the ad was shown, until the next
        // load replaces it.
        std::string ad;
    };
    void cache(bool rewarded, const std::string& location);
    void failRewarded(const std::string& location, int code);
    void completeRewarded(const std::string& location);

    std::shared_ptr<Core> core_;
    bool initialized_ = false;
    // Separate maps, so one location can hold an interstitial and a rewarded video at once.
    std::map<std::string, Slot> interstitials_, rewarded_;
    // Ordered by token, so handlers run in the order they subscribed.
    std::map<int, CompleteRewardedVideo> onComplete_;
    std::map<int, FailToLoadRewardedVideo> onFail_;
    int nextToken_ = 0;
    // The full-screen view opened last, of either kind.
    carrot::Ref<TestAdView> view_;
};

}  // namespace sdk
