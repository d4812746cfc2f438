#include "game/pickups/CoinsRotate.h"

#include <glm/glm.hpp>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/pickups/PowerUpsTrigger.h"
#include "game/shared/PlayerObject.h"

namespace game {
namespace {

const glm::quat kTurn = carrot::Transform::fromEuler(glm::vec3(0.0f, CoinsRotate::kSpin, 0.0f));

}  // namespace

void CoinsRotate::start() {
    carrot::Object* p = playerObject(world());
    player = p ? p->ref() : carrot::Ref<carrot::Object>();
    attractedBy = false;
    orignalY = transform().position().y;
}

void CoinsRotate::fixedUpdate() {
    carrot::Transform& t = transform();
    t.rotate(kTurn);

    carrot::Object* runner = player.get();
    const glm::vec3 here = t.position();
    if (runner && PowerUpsTrigger::magnet &&
        glm::distance(runner->transform().position(), here) < kMagnetRadius)
        attractedBy = true;

    if (PowerUpsTrigger::glider) return;

    if (attractedBy && runner) {
        t.setPosition(carrot::math::moveTowards(here, runner->transform().position(), kPull));
    } else if (here.y != orignalY) {  // a carrot at its height is left alone: most are, every step
        t.setPosition(glm::vec3(here.x, orignalY, here.z));
    }
}

}  // namespace game
