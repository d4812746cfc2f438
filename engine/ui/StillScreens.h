#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace carrot {

// On the object whose children are an interface's panels. A panel that shows no running world (a menu,
// a pause or game-over screen, an ad) is a still screen: while one is up, the window draws a frame only
// when the interface's picture changes (a panel's show animation, a spinner, a new label), or
// `drawsPerSecond` times a second for what moves behind it, instead of at the display's rate. Only the
// panels listed in `live` show the running world and leave every frame drawn. The world keeps its
// real-time steps all the same.
class StillScreens : public Component {
public:
    std::vector<Ref<Object>> live;
    float drawsPerSecond = 4.0f;

    // Some panel other than a live one is up.
    bool still() const;

    void onEnable() override;
    void onDisable() override;
};

}  // namespace carrot
