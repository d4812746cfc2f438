#pragma once
#include <memory>

#include "engine/core/SingletonComponent.h"
#include "game/platform/OfferwallNetwork.h"

namespace game {

// Drives the offerwall network: the splash at start, then interstitial, offerwall and bottom banner on
// request. Its listeners only log; an offerwall that arrives is shown at once.
class StartAppADS : public carrot::SingletonComponent<StartAppADS> {
public:
    class AdDisplayListenerImplementation : public IAdDisplayListener {
    public:
        void adHidden() override;
        void adDisplayed() override;
        void adClicked() override;
    };
    class AdEventListenerImplementation : public IAdEventListener {
    public:
        AdEventListenerImplementation();
        void onReceiveAd() override;
        void onFailedToReceiveAd() override;
        std::shared_ptr<AdDisplayListenerImplementation> adDisplayListener;
    };
    class VideoListenerImplementation : public IVideoListener {
    public:
        void onVideoCompleted() override;
    };

    static StartAppADS* Instance();

    void ShowSplash();
    void ShowInterstitial();
    void ShowOfferwall();
    void ShowBanner();
    void HideBanner();

    void start() override;

private:
    std::shared_ptr<AdEventListenerImplementation> adEventListener;
    std::shared_ptr<VideoListenerImplementation> videoListener;
};

}  // namespace game
