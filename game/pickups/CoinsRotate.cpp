#include "game/pickups/CoinsRotate.h"

#include <array>
#include <cmath>
#include <glm/glm.hpp>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/pickups/PowerUpsTrigger.h"
#include "game/shared/PlayerObject.h"

namespace game {
namespace {

// The turn about the vertical axis after n steps, for every n of a whole number of turns.
const std::array<glm::quat, CoinsRotate::kSpinSteps> kTurns = [] {
    std::array<glm::quat, CoinsRotate::kSpinSteps> t;
    for (int n = 0; n < CoinsRotate::kSpinSteps; ++n) {
        const double half = n * static_cast<double>(CoinsRotate::kSpin) * 3.14159265358979323846 / 360.0;
        t[n] = glm::quat(static_cast<float>(std::cos(half)), 0.0f, static_cast<float>(std::sin(half)), 0.0f);
    }
    return t;
}();

}  // namespace

void CoinsRotate::start() {
    carrot::Object* p = playerObject(world());
    player = p ? p->ref() : carrot::Ref<carrot::Object>();
    attractedBy = false;
    orignalY = transform().position().y;
    spunFrom_ = spun_ = transform().localRotation();
    spinStep_ = 0;
}

void CoinsRotate::fixedUpdate() {
    carrot::Transform& t = transform();
    if (t.localRotation() != spun_) {
        spunFrom_ = t.localRotation();
        spinStep_ = 0;
    }
    spinStep_ = spinStep_ + 1 == kSpinSteps ? 0 : spinStep_ + 1;
    spun_ = spunFrom_ * kTurns[spinStep_];
    t.setLocalRotation(spun_);

    carrot::Object* runner = player.get();
    glm::vec3 here = t.position();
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
