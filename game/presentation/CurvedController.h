#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/WorldBendController.h"

namespace game {

// Finds the world-bending controller on its own object; the bending itself is configured in the scene.
class CurvedController : public carrot::Component {
public:
    carrot::Ref<carrot::WorldBendController> bend;

    void start() override;
};

}  // namespace game
