#include "engine/render/gl/DrawBatches.h"

#include <algorithm>
#include <tuple>

namespace carrot {

bool DrawBatches::isTranslucent(const DrawItem& item) {
    Shading s = item.renderer ? item.renderer->shading : Shading::Lit;
    return s == Shading::Blob || item.tint.a < 0.999f;
}

void DrawBatches::build(const std::vector<DrawItem>& items) {
    keys_.clear();
    instances_.clear();
    batches_.clear();
    for (size_t i = 0; i < items.size(); ++i) {
        const DrawItem& it = items[i];
        Shading s = it.renderer ? it.renderer->shading : Shading::Lit;
        keys_.push_back({isTranslucent(it) ? 1 : 0, static_cast<int>(s), it.mesh, static_cast<int>(i)});
    }
    // The item's index last keeps the order stable, so a frame draws the same way as the one before.
    std::sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) {
        return std::tie(a.pass, a.shading, a.mesh, a.index) < std::tie(b.pass, b.shading, b.mesh, b.index);
    });
    for (const Key& k : keys_) {
        const DrawItem& it = items[static_cast<size_t>(k.index)];
        DrawBatch* b = batches_.empty() ? nullptr : &batches_.back();
        if (!b || b->mesh != k.mesh || static_cast<int>(b->shading) != k.shading || b->translucent != (k.pass == 1)) {
            batches_.push_back({k.mesh, it.renderer, static_cast<Shading>(k.shading), k.pass == 1,
                                static_cast<int>(instances_.size()), 0});
            b = &batches_.back();
        }
        instances_.push_back({it.localToWorld, it.tint});
        ++b->count;
    }
}

}  // namespace carrot
