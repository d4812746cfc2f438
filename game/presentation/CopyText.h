#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace game {

// Keeps the label on its object showing what another label shows.
class CopyText : public carrot::Component {
public:
    carrot::Ref<carrot::Text> copyFrom;
    carrot::Ref<carrot::Text> copyTo;

    void start() override;
    void update() override;
};

}  // namespace game
