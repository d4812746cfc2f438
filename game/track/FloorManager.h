#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class MoveFloorScript;

// Holds the floor pieces of the straight road and moves a free one ahead whenever a piece is left behind.
class FloorManager : public carrot::Component {
public:
    std::vector<carrot::Ref<MoveFloorScript>> trackObj;

    // Picks a free piece at random, marks it in use and moves it to 400 beyond z.
    void UpdateTrack(float z);
};

}  // namespace game
