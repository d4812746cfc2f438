#include "engine/core/Registry.h"
#include "game/GameSetup.h"

namespace game {

void registerTrackTypes(carrot::Registry&) {}

}  // namespace game
