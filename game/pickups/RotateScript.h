#pragma once
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

namespace game {

// Spins pickups and effects by what their name says they are: shields and the dizzy stars about the
// vertical axis, the carrot doubler about its sideways axis.
class RotateScript : public carrot::Component {
public:
    void start() override;
    void fixedUpdate() override;

private:
    bool turns_ = false;
    glm::quat turn_{1.0f, 0.0f, 0.0f, 0.0f};  // a step's turn, told by the name once
};

}  // namespace game
