#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Resources.h"
#include "engine/core/Sprite.h"

namespace carrot {

namespace {
// NaN would otherwise pass through clamp and poison the bar's width.
float clampFill(float f) { return std::isnan(f) ? 0.0f : std::clamp(f, 0.0f, 1.0f); }
}  // namespace

float Image::fillAmount() const { return clampFill(fillAmount_); }
void Image::setFillAmount(float f) { fillAmount_ = clampFill(f); }

std::shared_ptr<Sprite> Image::spriteAsset() const {
    if (sprite.empty()) return nullptr;
    if (sprite != loadedPath_) {
        loadedPath_ = sprite;
        loaded_ = Resources::loadSprite(sprite);
    }
    return loaded_;
}

}  // namespace carrot
