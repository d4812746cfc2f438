#include "engine/core/Registry.h"
#include "game/GameSetup.h"

namespace game {

void registerPickupsTypes(carrot::Registry&) {}

}  // namespace game
