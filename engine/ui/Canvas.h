#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/UiRect.h"

namespace carrot {

// The root of an interface: covers the whole screen and scales its contents from a reference
// resolution to the safe area (Display), so that what fits the reference fits the part of the screen
// that can be seen and touched. Canvases are drawn in sortOrder (ties: the order they were enabled); a later canvas is
// drawn over, and hit before, an earlier one. A canvas inside another canvas is laid out as a plain
// element of the outer one.
class Canvas : public Component {
public:
    enum class ScreenMatchMode {
        MatchWidthOrHeight,  // by `match`: 0 the width, 1 the height, in between a geometric blend
        Expand,              // the side that fits: the whole reference stays on screen, one way gets room to spare
        Shrink,              // the other side: the reference covers the screen, one way runs off it
    };
    glm::vec2 referenceResolution{540.0f, 960.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float match = 0.0f;
    int sortOrder = 0;

    // Screen pixels per reference pixel for the current screen size and safe area.
    float scaleFactor() const;
    // The whole screen.
    static ScreenRect screenRect();
    // The safe part of the screen in pixels (origin lower left, y up): the screen less the display's
    // insets, never larger than the screen and never inverted, whatever the insets say.
    static ScreenRect safeArea();
    // True when no ancestor carries a canvas.
    bool isRoot() const;
    // The frame a root canvas lays its elements out in: the whole screen at this canvas's scale.
    UiFrame rootFrame() const;

    void onEnable() override;
    void onDisable() override;
};

}  // namespace carrot
