#include "engine/core/Registry.h"
#include "game/GameSetup.h"

namespace game {

void registerScreensTypes(carrot::Registry&) {}

}  // namespace game
