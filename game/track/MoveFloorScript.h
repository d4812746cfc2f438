#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class FloorManager;
class HurdleGenerator;
class InstantiatePowerUps;

// On every floor piece and every pooled track piece: gives up the piece's place once the runner is 100
// past it, and lays the piece out anew when it is moved ahead.
class MoveFloorScript : public carrot::Component {
public:
    carrot::Ref<carrot::Object> player;
    bool isUsed = false;  // standing in the road ahead of or under the runner
    std::vector<carrot::Ref<HurdleGenerator>> hurdlePlacer;
    carrot::Ref<carrot::Object> PowerUpsPoint;
    carrot::Ref<InstantiatePowerUps> powerScript;
    carrot::Ref<FloorManager> floorManager;

    static constexpr float kBehind = 100.0f;
    static constexpr float kAhead = 400.0f;

    void start() override;
    void update() override;
    // Moves the piece to 400 beyond z, with fresh rows and a power-up offer.
    void rearrangeHurdle(float z);

    // Grows with every freeing in the world: the piece freed last has the highest.
    uint64_t freedOrder() const { return freedOrder_; }

private:
    uint64_t freedOrder_ = 0;
};

}  // namespace game
