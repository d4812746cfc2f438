#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace carrot {

// A rectangle on the screen in pixels, origin at the lower left, y up (the same space as Input).
struct ScreenRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec2 size() const { return max - min; }
    glm::vec2 center() const { return (min + max) * 0.5f; }
    // Half-open, so that two rectangles sharing an edge never both take a point on it.
    bool contains(glm::vec2 p) const { return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y; }
};

// An element's place on the screen: the rectangle it is laid out in, and the mapping of its own layout
// space onto the screen (screen = origin + k * layout), which carries the transform scales of it and its
// ancestors. Children lay out in `layout` unscaled and are then mapped, so a scale is inherited.
struct UiFrame {
    ScreenRect layout;
    glm::vec2 origin{0.0f};
    glm::vec2 k{1.0f};
    float canvasScale = 1.0f;
    bool safe = false;  // the element's children lay out in the part of it inside the safe area

    glm::vec2 toScreen(glm::vec2 p) const { return origin + k * p; }
    ScreenRect onScreen() const;
    // The rectangle its children lay out in (in layout space).
    ScreenRect inner() const;
    // The frame of child object o inside this one (o without a UiRect takes this rectangle whole). In a
    // column, `band` is its slot when the caller has laid the column out already.
    UiFrame child(const Object& o, const ScreenRect* band = nullptr) const;
};

// Where an interface element sits inside its parent's rectangle.
//
// Layout, in the parent's rectangle P (the canvas's is the whole screen) and with the canvas scale s:
//   the anchor box runs from P.min + anchorMin * P.size to P.min + anchorMax * P.size (fractions of P);
//   size  = anchor box size + sizeDelta * s   (equal anchors: sizeDelta is the size itself);
//   the pivot (a fraction of the element's own size) sits at
//         lerp(anchor box min, anchor box max, pivot) + anchoredPosition * s.
// sizeDelta and anchoredPosition are in the canvas's reference pixels, so everything scales with the
// screen. A negative size counts as empty. Objects with no UiRect take their parent's rectangle whole.
// The object's transform scale (x, y) then shrinks or grows it and its children about its pivot.
class UiRect : public Component {
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.0f, 0.0f};
    glm::vec2 sizeDelta{100.0f, 100.0f};

    ScreenRect layout(const ScreenRect& parent, float scale) const;

    // The rectangle of any object under a canvas, computed up its parent chain.
    static ScreenRect screenRectOf(const Object& o);
    // The frame of any object under a canvas, computed up its parent chain.
    static UiFrame frameOf(const Object& o);
    // The scale of the canvas the object sits in (1 when it has none).
    static float canvasScaleOf(const Object& o);
    ScreenRect screenRect() const { return screenRectOf(object()); }
};

}  // namespace carrot
