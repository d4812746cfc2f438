#include "engine/ui/UiRect.h"

#include <algorithm>

#include "engine/ui/Canvas.h"
#include "engine/display/Display.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/VerticalLayout.h"

namespace carrot {
ScreenRect UiFrame::onScreen() const {
    glm::vec2 a = toScreen(layout.min), b = toScreen(layout.max);
    // A negative scale mirrors; the rectangle stays min/max ordered.
    return {glm::min(a, b), glm::max(a, b)};
}

ScreenRect UiFrame::inner() const {
    if (!safe) return layout;
    // Layout space is the screen's own (scales only map it), so the safe area cuts it directly.
    ScreenRect area = Canvas::safeArea();
    return {glm::clamp(layout.min, area.min, area.max), glm::clamp(layout.max, area.min, area.max)};
}

UiFrame UiFrame::child(const Object& o, const ScreenRect* columnBand) const {
    UiFrame f = *this;
    const UiRect* r = o.getComponent<UiRect>();
    glm::vec2 pivot{0.5f};
    f.layout = inner();
    if (r) {
        const Object* parent = o.parent();
        const VerticalLayout* column = parent ? parent->getComponent<VerticalLayout>() : nullptr;
        if (column && column->enabled()) {
            // Across by its own anchors, down by its place in the column.
            ScreenRect band = columnBand ? *columnBand : column->slot(o, f.layout, canvasScale);
            f.layout = r->layout(band, canvasScale);
            f.layout.min.y = band.min.y;
            f.layout.max.y = band.max.y;
        } else {
            f.layout = r->layout(f.layout, canvasScale);
        }
        pivot = r->pivot;
    }
    const SafeArea* sa = o.getComponent<SafeArea>();
    f.safe = sa && sa->enabled();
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
    if (canvas && canvas->isRoot()) return canvas->rootFrame();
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
