#include "engine/core/Registry.h"
#include "game/GameSetup.h"

namespace game {

void registerGamesServiceTypes(carrot::Registry&) {}

}  // namespace game
