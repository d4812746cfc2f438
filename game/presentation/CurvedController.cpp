/*
 * Looks up the bend controller once, at start.
 */
#include "game/presentation/CurvedController.h"

namespace game {

void CurvedController::start() { bend = carrot::Ref<carrot::WorldBendController>(getComponent<carrot::WorldBendController>()); }

}  // namespace game
