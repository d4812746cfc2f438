#pragma once
#include <glm/gtc/quaternion.hpp>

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
    static constexpr int kSpinSteps = 720;       // steps to a whole number of turns (13)
    static constexpr float kMagnetRadius = 5.0f;
    static constexpr float kPull = 0.5f;         // per physics step

    void start() override;
    void fixedUpdate() override;

private:
    // The spin as the rotation it started from turned by the steps since: each step's turn is made once,
    // from its own angle, so a carrot that spins all run long neither drifts nor needs normalising.
    // Someone else turning the carrot makes its rotation then the one the spin goes on from.
    glm::quat spunFrom_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat spun_{1.0f, 0.0f, 0.0f, 0.0f};  // the rotation the last step gave
    int spinStep_ = 0;
};

}  // namespace game
