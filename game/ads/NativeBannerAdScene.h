#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/platform/NativeNetwork.h"

namespace game {

// A compact native banner in a panel; refreshed like the full native ad panel.
class NativeBannerAdScene : public carrot::Component {
public:
    carrot::Ref<carrot::Text> advertiserName, sponsored;
    carrot::Ref<carrot::Object> iconImage;
    carrot::Ref<carrot::Button> callToActionButton;
    carrot::Ref<carrot::Object> adChoices;

    void LoadAd();
    void HideAD();
    void NextScene();

    bool impressionRecorded() const { return isLoaded; }
    float secondsToNextCheck() const { return totalTime; }

    void awake() override;
    void onEnable() override;
    void update() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void Log(const std::string& s);
    void disposeAd();

    std::string NativeBannerID;
    std::shared_ptr<INativeAd> nativeBannerAd;
    bool isLoaded = false;
    float totalTime = 5.0f;
};

}  // namespace game
