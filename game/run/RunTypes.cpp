#include "engine/core/Registry.h"
#include "game/GameSetup.h"

namespace game {

void registerRunTypes(carrot::Registry&) {}

}  // namespace game
