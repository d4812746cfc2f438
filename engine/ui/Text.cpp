#include "engine/ui/Text.h"

#include "engine/ui/Font.h"

namespace carrot {

ScreenRect Text::setIn(const ScreenRect& box, glm::vec2 scale) const {
    const glm::vec2 margin = glm::min(glm::max(padding, glm::vec2(0.0f)) * glm::abs(scale), box.size() * 0.5f);
    return {box.min + margin, box.max - margin};
}

float Text::preferredWidth(float pixelSize) const { return Font::standard().measure(text, pixelSize); }

const TextFit::Result& Text::fitted(glm::vec2 box, float size) const {
    // The inputs are public fields that change unannounced, so they are compared with those last
    // fitted.
    if (text != fittedText_ || box != fittedBox_ || size != fittedSize_ || wrap != fittedWrap_) {
        fittedText_ = text;
        fittedBox_ = box;
        fittedSize_ = size;
        fittedWrap_ = wrap;
        TextFit::fit(Font::standard(), text, box, size, wrap, fitted_);
    }
    return fitted_;
}

}  // namespace carrot
