#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/UiRect.h"

namespace carrot {

// The root of an interface: covers the whole screen and scales its contents from a reference
// resolution. Canvases are drawn in sortOrder (ties: the order they were enabled); a later canvas is
// drawn over, and hit before, an earlier one. A canvas inside another canvas is laid out as a plain
// element of the outer one.
class Canvas : public Component {
public:
    glm::vec2 referenceResolution{540.0f, 960.0f};
    // 0 scales with the screen's width, 1 with its height, in between a geometric blend of the two.
    float match = 0.0f;
    int sortOrder = 0;

    // Screen pixels per reference pixel for the current screen size.
    float scaleFactor() const;
    // The whole screen.
    static ScreenRect screenRect();
    // True when no ancestor carries a canvas.
    bool isRoot() const;

    void onEnable() override;
    void onDisable() override;
};

}  // namespace carrot
