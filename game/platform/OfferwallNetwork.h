#pragma once
#include <memory>

namespace game {

// The offerwall network: splash, interstitials, offerwall and bottom banners. It keeps its listeners
// weakly, so a listener that is gone is simply not called.

class IAdEventListener {
public:
    virtual ~IAdEventListener() = default;
    virtual void onReceiveAd() = 0;
    virtual void onFailedToReceiveAd() = 0;
};

class IAdDisplayListener {
public:
    virtual ~IAdDisplayListener() = default;
    virtual void adHidden() = 0;
    virtual void adDisplayed() = 0;
    virtual void adClicked() = 0;
};

class IVideoListener {
public:
    virtual ~IVideoListener() = default;
    virtual void onVideoCompleted() = 0;
};

enum class OfferwallAdMode { AUTOMATIC, OFFERWALL };
enum class OfferwallBannerType { STANDARD };
enum class OfferwallBannerPosition { BOTTOM, TOP };

class IOfferwallNetwork {
public:
    virtual ~IOfferwallNetwork() = default;
    virtual void init() = 0;  // reads the network's own configuration
    virtual void showSplash() = 0;
    virtual void setVideoListener(std::shared_ptr<IVideoListener> listener) = 0;
    virtual void loadAd() = 0;  // default mode
    virtual void loadAd(OfferwallAdMode mode, std::shared_ptr<IAdEventListener> listener) = 0;
    virtual bool showAd() = 0;
    virtual bool showAd(std::shared_ptr<IAdDisplayListener> listener) = 0;
    virtual void addBanner(OfferwallBannerType type, OfferwallBannerPosition position) = 0;
    virtual void removeBanner(OfferwallBannerPosition position) = 0;
};

}  // namespace game
