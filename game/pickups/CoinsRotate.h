#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

// On each carrot: spins it, keeps it at its height, and once the magnet has caught it pulls it to the
// runner for good.
class CoinsRotate : public carrot::Component {
public:
    carrot::Ref<carrot::Object> player;
    bool attractedBy = false;
    float orignalY = 0.0f;

    static constexpr float kSpin = 6.5f;         // degrees per physics step
    static constexpr float kMagnetRadius = 5.0f;
    static constexpr float kPull = 0.5f;         // per physics step

    void start() override;
    void fixedUpdate() override;
};

}  // namespace game
