#pragma once
#include "engine/core/Component.h"

namespace game {

// Switches a test screen between its two panels.
class TestScript : public carrot::Component {
public:
    carrot::Ref<carrot::Object> panel01, panel02;
    void Fun01();
    void Fun02();
};

}  // namespace game
