#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/platform/NativeNetwork.h"

namespace game {

// A panel filled with a full native ad; a fresh ad replaces it every 5 to 7 s until one has recorded
// an impression.
class NativeAdScene : public carrot::Component {
public:
    carrot::Ref<carrot::Text> advertiserName, socialContext, body, sponsored;
    carrot::Ref<carrot::Object> mediaView, iconImage;
    carrot::Ref<carrot::Button> callToActionButton;
    carrot::Ref<carrot::Object> adChoices;

    void LoadAd();
    void LoadAdCustom() { LoadAd(); }
    void NextScene();

    bool impressionRecorded() const { return isLoaded; }
    float secondsToNextCheck() const { return totalTime; }
    const std::string& placementId() const { return NativeAdID; }

    void awake() override;
    void onEnable() override;
    void update() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void Log(const std::string& s);
    void disposeAd();

    std::string NativeAdID;
    std::shared_ptr<INativeAd> nativeAd;
    bool isLoaded = false;
    float totalTime = 5.0f;
};

}  // namespace game
