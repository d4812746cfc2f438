#include "engine/core/Registry.h"
#include "game/GameSetup.h"

namespace game {

void registerPresentationTypes(carrot::Registry&) {}

}  // namespace game
