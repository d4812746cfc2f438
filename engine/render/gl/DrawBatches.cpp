#include "engine/render/gl/DrawBatches.h"

#include <algorithm>

namespace carrot {

void DrawBatches::build(const std::vector<DrawItem>& items, const glm::mat4& view) {
    keys_.clear();
    instances_.clear();
    batches_.clear();
    for (size_t i = 0; i < items.size(); ++i)
        keys_.push_back({drawKey(items[i]), static_cast<int>(i), (view * items[i].localToWorld[3]).z});
    // The item's index last keeps the order stable, so a frame draws the same way as the one before. The
    // render system's list comes in this order already: it is only checked.
    auto before = [](const Key& a, const Key& b) { return a.draw != b.draw ? a.draw < b.draw : a.index < b.index; };
    if (!std::is_sorted(keys_.begin(), keys_.end(), before)) std::sort(keys_.begin(), keys_.end(), before);
    // The see-through pass, the few items at the end, far to near.
    auto seeThrough = std::find_if(keys_.begin(), keys_.end(), [](const Key& k) { return k.draw.pass == 1; });
    std::stable_sort(seeThrough, keys_.end(), [](const Key& a, const Key& b) { return a.depth < b.depth; });
    for (const Key& k : keys_) {
        const DrawItem& it = items[static_cast<size_t>(k.index)];
        DrawBatch* b = batches_.empty() ? nullptr : &batches_.back();
        const DrawKey& d = k.draw;
        if (!b || b->mesh != it.mesh || static_cast<int>(b->shading) != d.shading || b->translucent != (d.pass == 1)) {
            batches_.push_back({it.mesh, it.renderer, static_cast<Shading>(d.shading), d.pass == 1,
                                static_cast<int>(instances_.size()), 0});
            b = &batches_.back();
        }
        instances_.push_back({it.localToWorld, it.tint});
        ++b->count;
    }
}

}  // namespace carrot
