#pragma once
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "game/pickups/PowerUpsTrigger.h"

namespace game {

// The in-game display's power-up row: each power-up whose flag is up shows its icon with a bar that
// drains from its pickup to its first pending end, on the game clock (so it drains on while paused, and a
// second pickup, which ends nothing later, does not fill it again). The shown ones stand side by side from
// the row's left, in the order of the fields, `spacing` reference pixels apart.
class PowerUpTimers : public carrot::Component {
public:
    carrot::Ref<carrot::Object> magnetSlot, coinDoublerSlot, shieldSlot, gliderSlot;
    carrot::Ref<carrot::Image> magnetBar, coinDoublerBar, shieldBar, gliderBar;
    float spacing = 80.0f;

    void start() override;
    void update() override;

private:
    struct Slot {
        PowerUp powerUp;
        carrot::Ref<carrot::Object>* slot;
        carrot::Ref<carrot::Image>* bar;
    };
    std::array<Slot, 4> slots();
    carrot::Ref<PowerUpsTrigger> trigger_;
};

}  // namespace game
