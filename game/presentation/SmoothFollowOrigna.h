#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

// A plainer follow camera: on the road's centre line, `distance` behind the target, easing in height.
class SmoothFollowOrigna : public carrot::Component {
public:
    carrot::Ref<carrot::Object> target;
    float distance = 10.0f;
    float height = 5.0f;
    float heightDamping = 2.0f;

    void lateUpdate() override;
};

}  // namespace game
