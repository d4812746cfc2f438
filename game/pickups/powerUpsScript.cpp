/*
 * Copies the doubler flag into the visibility of two child objects each frame, so the flag's
 * blinking shows as the forms swapping; while paused or failed, the last form stays.
 */
#include "game/pickups/powerUpsScript.h"

#include "game/pickups/PowerUpsTrigger.h"
#include "game/run/gamemanager.h"

namespace game {

void powerUpsScript::update() {
    if (gamemanager::gamefailed || gamemanager::gamepaused) return;
    const auto& children = transform().children();
    if (children.size() < 2) return;  // both forms are scene data
    bool doubled = PowerUpsTrigger::coinDoubler;
    children[0]->object().setActive(!doubled);
    children[1]->object().setActive(doubled);
}

}  // namespace game
