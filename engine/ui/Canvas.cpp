#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/display/Display.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/UiSystem.h"

namespace carrot {

float Canvas::scaleFactor() const {
    glm::vec2 safe = safeArea().size();
    // A canvas with a degenerate reference or screen keeps its reference pixels as they are.
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || safe.x <= 0.0f || safe.y <= 0.0f) return 1.0f;
    float byWidth = safe.x / referenceResolution.x, byHeight = safe.y / referenceResolution.y;
    switch (screenMatchMode) {
    case ScreenMatchMode::Expand: return std::min(byWidth, byHeight);
    case ScreenMatchMode::Shrink: return std::max(byWidth, byHeight);
    case ScreenMatchMode::MatchWidthOrHeight: break;
    }
    float m = std::isnan(match) ? 0.0f : std::clamp(match, 0.0f, 1.0f);
    float logW = std::log2(byWidth), logH = std::log2(byHeight);
    return std::exp2(logW + (logH - logW) * m);
}

ScreenRect Canvas::screenRect() {
    ScreenRect r;
    r.max = {static_cast<float>(std::max(Display::width(), 0)), static_cast<float>(std::max(Display::height(), 0))};
    return r;
}

ScreenRect Canvas::safeArea() {
    ScreenRect screen = screenRect();
    const Display::Insets in = Display::insets();
    ScreenRect r;
    r.min = {std::min(in.left, screen.max.x), std::min(in.bottom, screen.max.y)};
    r.max = {std::max(screen.max.x - in.right, r.min.x), std::max(screen.max.y - in.top, r.min.y)};
    return r;
}

UiFrame Canvas::rootFrame() const {
    UiFrame f{screenRect(), glm::vec2(0.0f), glm::vec2(1.0f), scaleFactor()};
    const SafeArea* sa = object().getComponent<SafeArea>();
    f.safe = sa && sa->enabled();
    return f;
}

bool Canvas::isRoot() const {
    for (Object* p = object().parent(); p; p = p->parent())
        if (p->getComponent<Canvas>()) return false;
    return true;
}

void Canvas::onEnable() { world().ensureSystem<UiSystem>().addCanvas(*this); }

void Canvas::onDisable() {
    // Looks the system up without creating it, since without one there is nothing to leave.
    if (UiSystem* ui = world().system<UiSystem>()) ui->removeCanvas(*this);
}

}  // namespace carrot
