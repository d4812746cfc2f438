#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/MeshRenderer.h"

namespace game {

// On the runner's shadow: while the magnet is on, the shadow gives way to the marker that is its first
// child.
class ShadowScript : public carrot::Component {
public:
    carrot::Ref<carrot::MeshRenderer> meshRendrer;

    void start() override;
    void update() override;
};

}  // namespace game
