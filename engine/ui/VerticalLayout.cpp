#include "engine/ui/VerticalLayout.h"

#include <algorithm>

namespace carrot {

ScreenRect VerticalLayout::slot(const Object& o, const ScreenRect& box, float scale) const {
    float above = 0.0f, own = 0.0f, total = 0.0f;
    int count = 0;
    bool seen = false;
    const auto& kids = object().transform().children();
    for (size_t i = 0; i < kids.size(); ++i) {
        const Object& kid = kids[i]->object();
        const UiRect* r = kid.getComponent<UiRect>();
        if (!r || !kid.activeSelf()) continue;
        float h = std::max(r->sizeDelta.y, 0.0f);
        if (&kid == &o) {
            seen = true;
            own = h;
            above = total + spacing * static_cast<float>(count);
        }
        total += h;
        ++count;
    }
    // An object that is inactive, has no UiRect or is not a child here takes no band and gets the
    // whole box.
    if (!seen) return box;
    float column = (total + spacing * static_cast<float>(std::max(count - 1, 0))) * scale;
    // Two children of 95 with spacing 10 make a column of 200 at scale 1; in a box 100 high shrink
    // is 0.5, so the second starts 52.5 below the top and is 47.5 tall.
    float shrink = column > box.size().y && column > 0.0f ? box.size().y / column : 1.0f;
    ScreenRect r = box;
    r.max.y = box.max.y - above * scale * shrink;
    r.min.y = r.max.y - own * scale * shrink;
    return r;
}

const std::vector<ScreenRect>& VerticalLayout::slots(const ScreenRect& box, float scale) const {
    const auto& kids = object().transform().children();
    slots_.assign(kids.size(), box);
    float total = 0.0f;
    int count = 0;
    // First the tops and heights unshrunk, in reference pixels (min.y: the height above, max.y: its own).
    for (size_t i = 0; i < kids.size(); ++i) {
        const Object& kid = kids[i]->object();
        const UiRect* r = kid.getComponent<UiRect>();
        if (!r || !kid.activeSelf()) continue;
        float h = std::max(r->sizeDelta.y, 0.0f);
        slots_[i].min.y = total + spacing * static_cast<float>(count);
        slots_[i].max.y = h;
        total += h;
        ++count;
    }
    float column = (total + spacing * static_cast<float>(std::max(count - 1, 0))) * scale;
    float shrink = column > box.size().y && column > 0.0f ? box.size().y / column : 1.0f;
    for (size_t i = 0; i < kids.size(); ++i) {
        const Object& kid = kids[i]->object();
        if (!kid.getComponent<UiRect>() || !kid.activeSelf()) continue;
        const float above = slots_[i].min.y, own = slots_[i].max.y;
        slots_[i] = box;
        slots_[i].max.y = box.max.y - above * scale * shrink;
        slots_[i].min.y = slots_[i].max.y - own * scale * shrink;
    }
    return slots_;
}

}  // namespace carrot
