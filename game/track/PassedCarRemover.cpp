/*
 * Looks the runner up at start, then on each fixed step destroys its object when it is too far
 * behind or away.
 */
#include "game/track/PassedCarRemover.h"

#include <glm/glm.hpp>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/shared/PlayerObject.h"

namespace game {

void PassedCarRemover::start() {
    carrot::Object* p = playerObject(world());
    player = p ? p->ref() : carrot::Ref<carrot::Object>();
}

void PassedCarRemover::fixedUpdate() {
    carrot::Object* runner = player.get();
    if (!runner || object().destroyed()) return;
    const glm::vec3 me = transform().position();
    const glm::vec3 them = runner->transform().position();
    // With the defaults and the runner at z 100, 79 is removed and 80 stays.
    if (me.z < them.z - behind || glm::distance(me, them) > farAway) world().destroy(object());
}

}  // namespace game
