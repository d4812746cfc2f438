#pragma once
#include "engine/core/Component.h"

namespace game {

// Four ad test buttons that go through the ad manager like the game's own requests.
class Testing : public carrot::Component {
public:
    void ShowAd1();
    void ShowAd2();
    void ShowAd3();
    void ShowAd4();
};

}  // namespace game
