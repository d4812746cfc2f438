#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace carrot {
class Object;
}

namespace game {

// The native network: interstitials, rewarded videos, banners and native ads by placement id.
// Every handle is registered with the object that owns it; its callbacks come on the main thread, never
// inside the call that asked. A callback may dispose or drop its own handle: the network keeps the handle
// alive until the callback returns.

using NativeCallback = std::function<void()>;
using NativeErrorCallback = std::function<void(const std::string& error)>;

class INativeInterstitialAd {
public:
    virtual ~INativeInterstitialAd() = default;
    NativeCallback InterstitialAdDidLoad;
    NativeErrorCallback InterstitialAdDidFailWithError;
    NativeCallback InterstitialAdWillLogImpression;
    NativeCallback InterstitialAdDidClick;
    NativeCallback InterstitialAdDidClose;
    NativeCallback InterstitialAdActivityDestroyed;
    virtual void Register(carrot::Object& owner) = 0;
    virtual void LoadAd() = 0;
    virtual bool Show() = 0;
    virtual void Dispose() = 0;
};

class INativeRewardedVideoAd {
public:
    virtual ~INativeRewardedVideoAd() = default;
    NativeCallback RewardedVideoAdDidLoad;
    NativeErrorCallback RewardedVideoAdDidFailWithError;
    NativeCallback RewardedVideoAdWillLogImpression;
    NativeCallback RewardedVideoAdDidClick;
    NativeCallback RewardedVideoAdDidSucceed;  // server-side reward validation
    NativeCallback RewardedVideoAdDidFail;
    NativeCallback RewardedVideoAdDidClose;
    NativeCallback RewardedVideoAdActivityDestroyed;
    virtual void Register(carrot::Object& owner) = 0;
    virtual void LoadAd() = 0;
    virtual bool Show() = 0;
    virtual void Dispose() = 0;
};

// The network's banner position codes.
enum class NativeBannerPosition { CUSTOM = 0, TOP = 1, BOTTOM = 2 };
// The only banner size used: the standard one, 50 units high.
enum class NativeBannerSize { BANNER_HEIGHT_50 };

class INativeBannerView {
public:
    virtual ~INativeBannerView() = default;
    NativeCallback AdViewDidLoad;
    NativeErrorCallback AdViewDidFailWithError;
    NativeCallback AdViewWillLogImpression;
    NativeCallback AdViewDidClick;
    virtual void Register(carrot::Object& owner) = 0;
    virtual void LoadAd() = 0;
    virtual void Show(NativeBannerPosition position) = 0;
    virtual bool IsValid() const = 0;
    virtual void Dispose() = 0;
};

// A native ad or native banner ad: the game lays out its parts in its own panel.
class INativeAd {
public:
    virtual ~INativeAd() = default;
    NativeCallback NativeAdDidLoad;
    NativeCallback NativeAdDidDownloadMedia;
    NativeErrorCallback NativeAdDidFailWithError;
    NativeCallback NativeAdWillLogImpression;
    NativeCallback NativeAdDidClick;
    virtual void Register(carrot::Object& owner) = 0;
    virtual void LoadAd() = 0;
    virtual bool IsValid() const = 0;
    // Screen rectangles (objects under a canvas) that take part in the ad; no camera.
    virtual void RegisterGameObjectsForInteraction(const std::vector<carrot::Object*>& rects) = 0;
    virtual std::string AdvertiserName() const = 0;
    virtual std::string SocialContext() const = 0;
    virtual std::string Body() const = 0;
    virtual std::string SponsoredTranslation() const = 0;
    virtual std::string CallToAction() const = 0;
    // Gives the ad to the network's ad-choices badge on that object.
    virtual void SetAdChoices(carrot::Object& badge) = 0;
    virtual void Dispose() = 0;
};

class INativeNetwork {
public:
    virtual ~INativeNetwork() = default;
    virtual std::shared_ptr<INativeInterstitialAd> createInterstitial(const std::string& placementId) = 0;
    virtual std::shared_ptr<INativeRewardedVideoAd> createRewardedVideo(const std::string& placementId) = 0;
    virtual std::shared_ptr<INativeBannerView> createBanner(const std::string& placementId, NativeBannerSize size) = 0;
    virtual std::shared_ptr<INativeAd> createNativeAd(const std::string& placementId) = 0;
    virtual std::shared_ptr<INativeAd> createNativeBannerAd(const std::string& placementId) = 0;
};

}  // namespace game
