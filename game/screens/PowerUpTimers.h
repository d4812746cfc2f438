#pragma once
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/pickups/PowerUpsTrigger.h"

namespace game {

// The in-game display's power-up column: each power-up whose flag is up shows its icon, the whole seconds
// it has left and a bar that drains from its pickup to its first pending end, on the game clock (so it
// drains on while paused, and a second pickup, which ends nothing later, does not fill it again). The
// shown ones stand one under another from the column's top, in the order of the fields, `spacing`
// reference pixels apart, along the screen's edge and off the road.
class PowerUpTimers : public carrot::Component {
public:
    carrot::Ref<carrot::Object> magnetSlot, coinDoublerSlot, shieldSlot, gliderSlot;
    carrot::Ref<carrot::Image> magnetBar, coinDoublerBar, shieldBar, gliderBar;
    carrot::Ref<carrot::Text> magnetSeconds, coinDoublerSeconds, shieldSeconds, gliderSeconds;
    float spacing = 80.0f;

    void start() override;
    void update() override;

private:
    struct Slot {
        PowerUp powerUp;
        carrot::Ref<carrot::Object>* slot;
        carrot::Ref<carrot::Image>* bar;
        carrot::Ref<carrot::Text>* seconds;
    };
    std::array<Slot, 4> slots();
    carrot::Ref<PowerUpsTrigger> trigger_;
};

}  // namespace game
