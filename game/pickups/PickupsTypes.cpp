#include "engine/core/Registry.h"
#include "game/pickups/PickupsTypes.h"
#include "game/pickups/CarrotFormation.h"
#include "game/pickups/CoinsRotate.h"
#include "game/pickups/InstantiatePowerUps.h"
#include "game/pickups/PowerUpsTrigger.h"
#include "game/pickups/RotateScript.h"
#include "game/pickups/powerUpsScript.h"

namespace game {

void registerPickupsTypes(carrot::Registry& r) {
    r.component<PowerUpsTrigger>("PowerUpsTrigger")
        .field("carrotFx", &PowerUpsTrigger::carrotFx)
        .field("shieldFx", &PowerUpsTrigger::shieldFx)
        .field("magnetFX", &PowerUpsTrigger::magnetFX)
        .field("anim", &PowerUpsTrigger::anim)
        .field("gliderCarrots", &PowerUpsTrigger::gliderCarrots)
        .operation("offMagnet", &PowerUpsTrigger::offMagnet)
        .operation("Coin2XOff", &PowerUpsTrigger::Coin2XOff)
        .operation("BlinkCoin", &PowerUpsTrigger::BlinkCoin)
        .operation("offCoin2X", &PowerUpsTrigger::offCoin2X)
        .operation("OffShield", &PowerUpsTrigger::OffShield)
        .operation("OffGlider", &PowerUpsTrigger::OffGlider);
    r.component<powerUpsScript>("powerUpsScript");
    r.component<CoinsRotate>("CoinsRotate")
        .field("player", &CoinsRotate::player)
        .field("attractedBy", &CoinsRotate::attractedBy)
        .field("orignalY", &CoinsRotate::orignalY);
    r.component<RotateScript>("RotateScript");
    r.component<CarrotFormation>("CarrotFormation");
    r.component<InstantiatePowerUps>("InstantiatePowerUps")
        .field("magnet", &InstantiatePowerUps::magnet)
        .field("coin2X", &InstantiatePowerUps::coin2X)
        .field("shield", &InstantiatePowerUps::shield)
        .field("glider", &InstantiatePowerUps::glider)
        .field("magnetDutation", &InstantiatePowerUps::magnetDutation)
        .field("coin2XDutation", &InstantiatePowerUps::coin2XDutation)
        .field("shieldDutation", &InstantiatePowerUps::shieldDutation)
        .field("gliderDutation", &InstantiatePowerUps::gliderDutation)
        .field("stopMagnet", &InstantiatePowerUps::stopMagnet)
        .field("stopShield", &InstantiatePowerUps::stopShield)
        .operation("StopMagnetReset", &InstantiatePowerUps::StopMagnetReset)
        .operation("StopShieldReset", &InstantiatePowerUps::StopShieldReset);
}

}  // namespace game
