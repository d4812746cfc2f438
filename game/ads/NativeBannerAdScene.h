#pragma once
#include "game/ads/NativePanel.h"

namespace game {

// A compact native banner in a panel: advertiser, sponsored label, icon, call to action and badge;
// refreshed like the full native ad panel.
class NativeBannerAdScene : public NativePanel {
public:
    NativeBannerAdScene();

    void HideAD() { hide(); }
};

}  // namespace game
