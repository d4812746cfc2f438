#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace game {

// The start screen's daily-run button as the player sees it: pressable, and saying so, only once the
// day's seed is known; until then it says it is waiting for it. Asking for the seed never waits.
class DailyRunButton : public carrot::Component {
public:
    carrot::Ref<carrot::Text> label;
    std::string readyText = "Daily run";
    std::string waitingText = "Daily: waiting";

    void start() override { update(); }
    void update() override;
};

}  // namespace game
