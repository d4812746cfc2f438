#pragma once
#include <vector>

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
    // Walks the column: for one child on its own.
    ScreenRect slot(const Object& o, const ScreenRect& box, float scale) const;
    // Every child's band at once, by child index (a child outside the column gets `box`), in one walk of
    // the column: laying out a list of n lines costs n, not n squared. Valid until the next call.
    const std::vector<ScreenRect>& slots(const ScreenRect& box, float scale) const;

private:
    mutable std::vector<ScreenRect> slots_;  // kept, so that a frame's layout allocates nothing
};

}  // namespace carrot
