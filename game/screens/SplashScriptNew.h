#pragma once
#include <string>

#include "engine/core/Component.h"

namespace game {

// The first scene's forwarder: when it starts, the intermediate start-up scene replaces the first scene.
class SplashScriptNew : public carrot::Component {
public:
    // The intermediate scene's name, as the scene list has it.
    std::string startUpScene = "StartUp";

    void start() override;
};

}  // namespace game
