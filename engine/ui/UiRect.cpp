#include "engine/ui/UiRect.h"

#include <algorithm>

#include "engine/ui/Canvas.h"

namespace carrot {
namespace {

struct Placed {
    ScreenRect rect;
    float scale = 1.0f;
};

Placed place(const Object& o) {
    const Canvas* canvas = o.getComponent<Canvas>();
    Object* parent = o.parent();
    if (canvas && canvas->isRoot()) return {Canvas::screenRect(), canvas->scaleFactor()};
    Placed p = parent ? place(*parent) : Placed{Canvas::screenRect(), 1.0f};
    if (const UiRect* r = o.getComponent<UiRect>()) p.rect = r->layout(p.rect, p.scale);
    return p;
}

}  // namespace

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

ScreenRect UiRect::screenRectOf(const Object& o) { return place(o).rect; }
float UiRect::canvasScaleOf(const Object& o) { return place(o).scale; }

}  // namespace carrot
