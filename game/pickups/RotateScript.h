#pragma once
#include "engine/core/Component.h"

namespace game {

// Spins pickups and effects by what their name says they are: shields and the dizzy stars about the
// vertical axis, the carrot doubler about its sideways axis.
class RotateScript : public carrot::Component {
public:
    void fixedUpdate() override;
};

}  // namespace game
