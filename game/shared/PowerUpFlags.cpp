/*
 * Stores the flags, all down at first, and maps a power-up to its own.
 */
#include "game/shared/PowerUpFlags.h"

namespace game {

bool PowerUpFlags::magnet = false;
bool PowerUpFlags::coinDoubler = false;
bool PowerUpFlags::shield = false;
bool PowerUpFlags::glider = false;

bool PowerUpFlags::isOn(PowerUp p) {
    switch (p) {
    case PowerUp::magnet: return magnet;
    case PowerUp::coinDoubler: return coinDoubler;
    case PowerUp::shield: return shield;
    case PowerUp::glider: return glider;
    }
    // Only a value outside the four enumerators gets here.
    return false;
}

}  // namespace game
