#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Text.h"
#include "game/platform/NativeNetwork.h"

namespace game {

// The banner test screen of the native network: every step of a banner's life in a status label.
class AdViewScene : public carrot::Component {
public:
    carrot::Ref<carrot::Text> statusLabel;
    std::string placementID;  // the test screen's banner placement, a setting of the scene data

    void LoadBanner(NativeBannerPosition myBannerPosition);
    void ShowBannerTop() { LoadBanner(NativeBannerPosition::TOP); }
    void ShowBannerBottom() { LoadBanner(NativeBannerPosition::BOTTOM); }
    void Hidebanner();
    void NextScene();

    void onDestroy() override { Hidebanner(); }

private:
    void status(const std::string& text);
    std::shared_ptr<INativeBannerView> adView;
};

}  // namespace game
