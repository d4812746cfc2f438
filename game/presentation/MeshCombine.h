#pragma once
#include "engine/core/Component.h"

namespace game {

// Merges the meshes of its object and the object's active descendants into one mesh on the object when
// the scene starts, so a model of many parts costs one draw.
class MeshCombine : public carrot::Component {
public:
    // Merges completed since the program started; scene loads do not reset it.
    static int count;

    static constexpr float kCombinedScale = 0.1f;

    void start() override;
};

}  // namespace game
