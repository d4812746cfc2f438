#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/shared/KeptPosition.h"

namespace game {

// On each carrot: spins it, keeps it at its height, and once the magnet has caught it pulls it to the
// runner for good.
class CoinsRotate : public carrot::Component {
public:
    carrot::Ref<carrot::Object> player;
    bool attractedBy = false;
    float orignalY = 0.0f;

    static constexpr float kSpin = 6.5f;         // degrees per physics step
    static constexpr int kSpunSteps = 8192;      // steps of spin read from the rotations made once
    static constexpr float kMagnetRadius = 5.0f;
    static constexpr float kPull = 0.5f;         // per physics step

    void start() override;
    void fixedUpdate() override;

private:
    int spinStep_ = -1;  // the steps since upright while the rotation is one of those made once, else -1
    KeptPosition at_;
};

}  // namespace game
