#pragma once
#include <map>
#include <memory>
#include <string>

#include "game/platform/Event.h"

namespace game {

// The banner network: banner views and interstitials loaded with ad requests.

struct AdRequest {
    std::map<std::string, std::string> extras;
    AdRequest& addExtra(const std::string& key, const std::string& value) {
        extras[key] = value;
        return *this;
    }
};

// The network's standard sizes.
enum class AdSize { Banner, MediumRectangle, IABBanner, Leaderboard, SmartBanner };

// The network's screen position codes.
enum class AdPosition { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };

struct AdEventArgs {
    std::string Message;  // the failure text of a failed load; empty otherwise
    std::string toString() const { return "AdFailedToLoadEventArgs: Message=" + Message; }
};

// Handlers get the object that raised the event and its arguments.
struct AdEvents {
    Event<const void*, const AdEventArgs&> OnAdLoaded, OnAdFailedToLoad, OnAdOpening, OnAdClosed, OnAdLeavingApplication;
};

class IBannerView {
public:
    virtual ~IBannerView() = default;
    AdEvents events;
    virtual void loadAd(const AdRequest& request) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
};

class IInterstitialAd {
public:
    virtual ~IInterstitialAd() = default;
    AdEvents events;
    virtual void loadAd(const AdRequest& request) = 0;
    virtual bool isLoaded() const = 0;
    virtual void show() = 0;
    virtual void destroy() = 0;
};

class IBannerNetwork {
public:
    virtual ~IBannerNetwork() = default;
    virtual std::shared_ptr<IBannerView> createBannerView(const std::string& unitId, AdSize size,
                                                          AdPosition position) = 0;
    virtual std::shared_ptr<IInterstitialAd> createInterstitial(const std::string& unitId) = 0;
};

}  // namespace game
