#pragma once
#include "engine/core/Component.h"

namespace game {

// On the root of a glider's carrot formation: its rows end on their own (passed, or their carrots
// collected), and the formation ends with the last of them rather than staying behind empty.
class CarrotFormation : public carrot::Component {
public:
    void update() override;
};

}  // namespace game
