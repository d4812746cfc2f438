#include "game/pickups/CarrotFormation.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace game {

void CarrotFormation::update() {
    if (transform().children().empty()) world().destroy(object());
}

}  // namespace game
