#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/progress/MissionBoard.h"

namespace game {

// Shows the mission board's three missions, each with its text, its count and a bar that fills with
// its progress, and what completing them gives. Rewrites its labels only when something changed.
class MissionsView : public carrot::Component {
public:
    carrot::Ref<carrot::Text> title;
    carrot::Ref<carrot::Text> reward;
    std::vector<carrot::Ref<carrot::Object>> rows;  // each with children "Text", "Count" and "Bar/Fill"

    void onEnable() override;
    void update() override;

private:
    void refresh();
    carrot::Ref<MissionBoard> board_;
    int shown_ = -1;  // the board's version on the labels
};

}  // namespace game
