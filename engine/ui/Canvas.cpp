#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/UiSystem.h"

namespace carrot {

float Canvas::scaleFactor() const {
    float sw = static_cast<float>(Input::screenWidth()), sh = static_cast<float>(Input::screenHeight());
    // A canvas with a degenerate reference or screen keeps its reference pixels as they are.
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || sw <= 0.0f || sh <= 0.0f) return 1.0f;
    float m = std::clamp(match, 0.0f, 1.0f);
    float logW = std::log2(sw / referenceResolution.x), logH = std::log2(sh / referenceResolution.y);
    return std::exp2(logW + (logH - logW) * m);
}

ScreenRect Canvas::screenRect() {
    ScreenRect r;
    r.max = {static_cast<float>(std::max(Input::screenWidth(), 0)), static_cast<float>(std::max(Input::screenHeight(), 0))};
    return r;
}

bool Canvas::isRoot() const {
    for (Object* p = object().parent(); p; p = p->parent())
        if (p->getComponent<Canvas>()) return false;
    return true;
}

void Canvas::onEnable() { world().ensureSystem<UiSystem>().addCanvas(*this); }

void Canvas::onDisable() {
    if (UiSystem* ui = world().system<UiSystem>()) ui->removeCanvas(*this);
}

}  // namespace carrot
