#include "game/pickups/CoinsRotate.h"

#include <cstring>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/pickups/PowerUpsTrigger.h"
#include "game/shared/PlayerObject.h"

namespace game {
namespace {

bool sameBits(const glm::quat& a, const glm::quat& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

const glm::quat kTurn = carrot::Transform::fromEuler(glm::vec3(0.0f, CoinsRotate::kSpin, 0.0f));

// Every carrot starts upright, so every carrot goes through the same rotations: made once, each from the one
// before exactly as a step turns it, they are read instead of turned and normalised again by each carrot.
const std::vector<glm::quat> kSpun = [] {
    std::vector<glm::quat> spun(CoinsRotate::kSpunSteps);
    spun[0] = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    for (size_t n = 1; n < spun.size(); ++n) spun[n] = glm::normalize(spun[n - 1] * kTurn);
    return spun;
}();

}  // namespace

void CoinsRotate::start() {
    carrot::Object* p = playerObject(world());
    player = p ? p->ref() : carrot::Ref<carrot::Object>();
    attractedBy = false;
    orignalY = transform().position().y;
    spinStep_ = -1;
}

void CoinsRotate::fixedUpdate() {
    carrot::Transform& t = transform();
    const glm::quat& now = t.localRotation();
    if (spinStep_ < 0 || !sameBits(now, kSpun[static_cast<size_t>(spinStep_)])) spinStep_ = sameBits(now, kSpun[0]) ? 0 : -1;
    if (spinStep_ >= 0 && spinStep_ + 1 < kSpunSteps) {
        t.setLocalRotation(kSpun[static_cast<size_t>(++spinStep_)]);
    } else {
        // Turned from outside, or spinning longer than the made rotations go.
        spinStep_ = -1;
        t.rotate(kTurn);
    }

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
