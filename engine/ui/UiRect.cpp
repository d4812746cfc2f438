#include "engine/ui/UiRect.h"

#include <algorithm>

#include "engine/ui/Canvas.h"

namespace carrot {
ScreenRect UiFrame::onScreen() const {
    glm::vec2 a = toScreen(layout.min), b = toScreen(layout.max);
    // A negative scale mirrors; the rectangle stays min/max ordered.
    return {glm::min(a, b), glm::max(a, b)};
}

UiFrame UiFrame::child(const Object& o) const {
    UiFrame f = *this;
    const UiRect* r = o.getComponent<UiRect>();
    glm::vec2 pivot{0.5f};
    if (r) {
        f.layout = r->layout(layout, canvasScale);
        pivot = r->pivot;
    }
    glm::vec2 s = glm::vec2(o.transform().localScale());
    if (s != glm::vec2(1.0f)) {
        // Scaling about the pivot q: layout point p goes to q + (p - q) * s, then through the parent's mapping.
        glm::vec2 q = f.layout.min + f.layout.size() * pivot;
        f.origin = toScreen(q - q * s);
        f.k = k * s;
    }
    return f;
}

UiFrame UiRect::frameOf(const Object& o) {
    const Canvas* canvas = o.getComponent<Canvas>();
    Object* parent = o.parent();
    if (canvas && canvas->isRoot()) return UiFrame{Canvas::screenRect(), glm::vec2(0.0f), glm::vec2(1.0f), canvas->scaleFactor()};
    if (!parent) return UiFrame{Canvas::screenRect()};
    return frameOf(*parent).child(o);
}

ScreenRect UiRect::layout(const ScreenRect& parent, float scale) const {
    glm::vec2 psize = parent.size();
    glm::vec2 aMin = parent.min + anchorMin * psize;
    glm::vec2 aMax = parent.min + anchorMax * psize;
    glm::vec2 size = glm::max(aMax - aMin + sizeDelta * scale, glm::vec2(0.0f));
    glm::vec2 pivotAt = aMin + (aMax - aMin) * pivot + anchoredPosition * scale;
    ScreenRect r;
    r.min = pivotAt - size * pivot;
    r.max = r.min + size;
    return r;
}

ScreenRect UiRect::screenRectOf(const Object& o) { return frameOf(o).onScreen(); }
float UiRect::canvasScaleOf(const Object& o) { return frameOf(o).canvasScale; }

}  // namespace carrot
