#include "game/progress/HurdlePass.h"

#include <cmath>

#include "engine/core/World.h"
#include "game/progress/RunTally.h"
#include "game/run/gamemanager.h"
#include "game/shared/PlayerObject.h"
#include "game/shared/PowerUpFlags.h"

namespace game {

void HurdlePass::start() {
    carrot::Object* p = playerObject(world());
    player = p ? p->ref() : carrot::Ref<carrot::Object>();
}

void HurdlePass::update() {
    if (passed_ || gamemanager::gamefailed || gamemanager::gamepaused || !gamemanager::runBunny) return;
    carrot::Object* p = player.get();
    if (!p) return;
    const glm::vec3 runner = p->transform().position();
    const glm::vec3 here = transform().position();
    if (runner.z <= here.z + kPast) return;
    passed_ = true;
    // Flying over it on the glider is neither a jump nor a roll.
    if (PowerUpFlags::glider || std::abs(runner.x - here.x) >= kSameLane) return;
    RunTally& tally = RunTally::of(world());
    ++(move == HurdleMove::Jump ? tally.hurdlesJumped : tally.barriersRolled);
}

}  // namespace game
