#pragma once
#include "engine/core/Component.h"

namespace game {

// The intermediate start-up scene's forwarder: when it starts, the loading scene replaces it.
class ToMainMenuNew : public carrot::Component {
public:
    static constexpr const char* kLoadingScene = "MainMenuNew";

    void start() override;
};

}  // namespace game
