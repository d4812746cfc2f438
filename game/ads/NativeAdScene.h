#pragma once
#include "game/ads/NativePanel.h"

namespace game {

// A panel filled with a full native ad: media, texts, icon, call to action and badge.
class NativeAdScene : public NativePanel {
public:
    NativeAdScene();

    using NativePanel::body;
    using NativePanel::mediaView;
    using NativePanel::socialContext;

    void LoadAdCustom() { LoadAd(); }
};

}  // namespace game
