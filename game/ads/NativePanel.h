#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/platform/NativeNetwork.h"

namespace game {

class FBManager;

// A panel filled with a native ad of the native network, built from the ad's parts; a fresh ad replaces it
// every 5 to 7 s until one has recorded an impression. The full native ad and the native banner are this one
// piece of code; each says in its Kind what differs.
class NativePanel : public carrot::Component {
public:
    struct Kind {
        const char* what;                   // starts every log line: "Native ad", "Native banner ad"
        std::string FBManager::*placement;  // where the placement id is read at every load
        std::shared_ptr<INativeAd> (INativeNetwork::*create)(const std::string& placementId);
        bool iconFirst;                     // the icon's rectangle before the call to action's, not after
        const char* readyLine;              // logged once when created, after the first load; or none
        const char* destroyedLine;          // logged when destroyed or hidden; or none
        const char* nextScene;
    };

    carrot::Ref<carrot::Text> advertiserName, sponsored;
    carrot::Ref<carrot::Object> iconImage;
    carrot::Ref<carrot::Button> callToActionButton;
    carrot::Ref<carrot::Object> adChoices;

    void LoadAd();
    void NextScene();

    bool impressionRecorded() const { return isLoaded; }

    void awake() override;
    void onEnable() override;
    void update() override;
    void onDisable() override;
    void onDestroy() override;

protected:
    explicit NativePanel(const Kind& kind) : kind(kind) {}

    // Parts that only the full native ad shows; the banner leaves them unset.
    carrot::Ref<carrot::Text> socialContext, body;
    carrot::Ref<carrot::Object> mediaView;

    // Disposes the ad and logs the kind's destroyed line.
    void hide();

private:
    void Log(const std::string& s);
    void readPlacement();
    void disposeAd();

    const Kind& kind;
    std::string placementId;
    std::shared_ptr<INativeAd> currentAd;
    bool isLoaded = false;
    float totalTime = 5.0f;
};

}  // namespace game
