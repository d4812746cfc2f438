#include "engine/core/Registry.h"
#include "game/GameSetup.h"

namespace game {

void registerAdsTypes(carrot::Registry&) {}

}  // namespace game
