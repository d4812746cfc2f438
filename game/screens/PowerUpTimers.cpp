#include "game/screens/PowerUpTimers.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/World.h"
#include "engine/ui/UiRect.h"

namespace game {

std::array<PowerUpTimers::Slot, 4> PowerUpTimers::slots() {
    return {{{PowerUp::magnet, &magnetSlot, &magnetBar, &magnetSeconds},
             {PowerUp::coinDoubler, &coinDoublerSlot, &coinDoublerBar, &coinDoublerSeconds},
             {PowerUp::shield, &shieldSlot, &shieldBar, &shieldSeconds},
             {PowerUp::glider, &gliderSlot, &gliderBar, &gliderSeconds}}};
}

void PowerUpTimers::start() {
    trigger_ = carrot::Ref<PowerUpsTrigger>(world().findComponent<PowerUpsTrigger>(true));
    update();  // no frame shows a slot of a power-up that is not on
}

void PowerUpTimers::update() {
    const PowerUpsTrigger* trigger = trigger_.get();
    const double now = world().clock().time;
    int shown = 0;
    for (const Slot& s : slots()) {
        carrot::Object* slot = s.slot->get();
        if (!slot) continue;
        std::optional<PowerUpTime> time;
        if (trigger && PowerUpsTrigger::isOn(s.powerUp)) time = trigger->pendingEnd(s.powerUp);
        if (slot->activeSelf() != time.has_value()) slot->setActive(time.has_value());
        if (!time) continue;
        if (carrot::Image* bar = s.bar->get()) bar->setFillAmount(time->left(now));
        if (carrot::Text* secs = s.seconds->get()) {
            // Whole seconds rounded up: "1s" until the very end, never "0s" on a power-up still on.
            const int left = static_cast<int>(std::ceil(std::max(0.0, time->endsAt - now)));
            const std::string shownText = std::to_string(left) + "s";
            if (secs->text != shownText) secs->text = shownText;
        }
        if (carrot::UiRect* r = slot->getComponent<carrot::UiRect>()) r->anchoredPosition.y = -spacing * static_cast<float>(shown);
        ++shown;
    }
}

}  // namespace game
