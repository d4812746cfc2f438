#include "game/screens/DailyRunButton.h"

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "game/games_service/DailyRun.h"

namespace game {

void DailyRunButton::update() {
    const bool known = world().ensureSystem<DailyRun>().offered().has_value();
    if (auto* b = object().getComponent<carrot::Button>()) b->interactable = known;
    if (carrot::Text* t = label.get()) {
        const std::string& want = known ? readyText : waitingText;
        if (t->text != want) t->text = want;
    }
}

}  // namespace game
