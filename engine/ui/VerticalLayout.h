#pragma once
#include "engine/core/Component.h"
#include "engine/ui/UiRect.h"

namespace carrot {

// Stacks the active children of its element from the top of its rectangle down, each as tall as its
// UiRect's sizeDelta.y, `spacing` reference pixels apart; across, each child keeps its own anchors.
// When they would run past the bottom, every height and gap shrinks alike so that the column fits, and
// the labels in them shrink with their boxes: a list of any length stays on screen.
class VerticalLayout : public Component {
public:
    float spacing = 0.0f;

    // The band child `o` of this element occupies in `box` (the element's rectangle) at canvas scale s.
    ScreenRect slot(const Object& o, const ScreenRect& box, float scale) const;
};

}  // namespace carrot
