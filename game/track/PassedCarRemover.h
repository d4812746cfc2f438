#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

// On each car: removes it once the runner has left it behind, so a long run does not pile up cars.
class PassedCarRemover : public carrot::Component {
public:
    carrot::Ref<carrot::Object> player;
    float behind = 20.0f;     // this far behind the runner along z
    float farAway = 300.0f;   // or this far from it in any direction (after the road has turned)

    void start() override;
    void fixedUpdate() override;
};

}  // namespace game
