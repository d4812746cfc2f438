#pragma once
#include "engine/core/Component.h"

namespace game {

// Shows an object's doubled form (its second child) while the carrot doubler is on, else its normal
// form (its first child).
class powerUpsScript : public carrot::Component {
public:
    void update() override;
};

}  // namespace game
