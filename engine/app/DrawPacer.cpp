#include "engine/app/DrawPacer.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/ui/UiSystem.h"

namespace carrot {

bool DrawPacer::shouldDraw(World& world, double now, bool asked) {
    UiSystem* ui = world.system<UiSystem>();
    rate_ = ui ? ui->idleDrawRate() : 0.0;
    if (rate_ <= 0.0) {
        keyed_ = false;
        lastDraw_ = now;
        return true;
    }
    const uint64_t key = ui->pictureKey();
    const bool changed = !keyed_ || key != lastKey_;
    // A microsecond's slack: a period made of whole frames is not missed by a rounding.
    if (!asked && !changed && now - lastDraw_ + 1e-6 < 1.0 / rate_) return false;
    lastKey_ = key;
    keyed_ = true;
    lastDraw_ = now;
    return true;
}

}  // namespace carrot
