#include "game/track/MoveFloorScript.h"

#include "engine/core/World.h"
#include "game/pickups/InstantiatePowerUps.h"
#include "game/shared/PlayerObject.h"
#include "game/track/FloorManager.h"
#include "game/track/HurdleGenerator.h"

namespace game {
namespace {
// The floor pieces freed so far in a world, to tell which was freed last.
struct Freeings : carrot::WorldSystem {
    uint64_t count = 0;
};
}  // namespace

void MoveFloorScript::start() {
    carrot::Object* fm = world().find("FloorManager");
    floorManager = carrot::Ref<FloorManager>(fm ? fm->getComponent<FloorManager>() : nullptr);
    carrot::Object* p = playerObject(world());
    player = p ? p->ref() : carrot::Ref<carrot::Object>();
}

void MoveFloorScript::update() {
    if (!isUsed) return;
    carrot::Object* p = player.get();
    if (!p) return;
    const float z = transform().position().z;
    if (p->transform().position().z - z < kBehind) return;
    isUsed = false;
    freedOrder_ = ++world().ensureSystem<Freeings>().count;
    if (FloorManager* fm = floorManager.get()) fm->UpdateTrack(z);
}

void MoveFloorScript::rearrangeHurdle(float z) {
    glm::vec3 p = transform().position();
    // The move comes first, because new items and the power-up take their positions from the moved
    // piece. A z of 120 puts it at 520.
    transform().setPosition(glm::vec3(p.x, p.y, z + kAhead));
    for (auto& row : hurdlePlacer)
        if (HurdleGenerator* h = row.get()) h->resetHurdle();
    if (InstantiatePowerUps* ps = powerScript.get())
        if (carrot::Object* point = PowerUpsPoint.get()) ps->UpdatePowerUps(point->transform().position().z);
}

}  // namespace game
