#pragma once
#include "engine/core/Component.h"

namespace game {

// On a label: shows the banked carrots, rewritten only when the balance changed.
class BankView : public carrot::Component {
public:
    void onEnable() override;
    void update() override;

private:
    int shown_ = -1;
};

}  // namespace game
