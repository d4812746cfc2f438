#pragma once
#include "engine/core/Component.h"
#include "engine/core/Content.h"

namespace game {

// Offers the road one power-up each time a floor piece is moved ahead: the first kind that is due, in
// the order magnet, carrot doubler, shield, glider. Waiting times count running time, so they stand
// still before the intro ends, while paused and while failed.
class InstantiatePowerUps : public carrot::Component {
public:
    carrot::Prefab magnet;
    carrot::Prefab coin2X;
    carrot::Prefab shield;
    carrot::Prefab glider;
    int magnetDutation = 0;
    int coin2XDutation = 0;
    int shieldDutation = 0;
    int gliderDutation = 0;
    bool stopMagnet = false;  // for 10 s after a shield
    bool stopShield = false;  // for 10 s after a magnet

    // One copy per process; set again when the component starts, counted from the run's start.
    static float magnetTime;
    static float gliderTime;
    static float coins2XTime;
    static float shieldTime;
    static int magnetTimeOff;  // magnets placed in this run
    static int shieldTimeOff;  // shields placed in this run

    static constexpr float kHold = 10.0f;
    static constexpr float kHeight = 0.5f;

    void start() override;
    // Places at most one pickup at z = distance.
    void UpdatePowerUps(float distance);
    void StopMagnetReset();
    void StopShieldReset();

    static void resetStatics();

private:
    carrot::Object* place(const carrot::Prefab& p, float distance, const glm::quat& rotation);
};

}  // namespace game
