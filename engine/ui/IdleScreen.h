#pragma once
#include "engine/core/Component.h"

namespace carrot {

// Marks a screen that mostly stands still (a menu, a pause screen): while one is active, the window draws a
// frame only when the interface's picture changes, or `drawsPerSecond` times a second for what moves
// behind it, instead of at the display's rate. The world keeps its real-time steps all the same.
class IdleScreen : public Component {
public:
    float drawsPerSecond = 4.0f;

    void onEnable() override;
    void onDisable() override;
};

}  // namespace carrot
