#pragma once
#include "engine/core/Component.h"

namespace game {

// Kept for the scenes that carry it; it has nothing to do.
class VideoAdsPause : public carrot::Component {
public:
    void start() override {}
    void ShowAds() {}
};

}  // namespace game
