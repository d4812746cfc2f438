#pragma once
#include <glm/glm.hpp>
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/TextAlignment.h"
#include "engine/ui/TextFit.h"

namespace carrot {

// A label drawn with the standard font inside its rectangle, less its padding. It never runs out of
// that: a label that `wrap`s breaks into lines at spaces first, and any label too big is drawn smaller,
// so a word never touches the edges of the button or panel it is set in.
class Text : public Component {
public:
    std::string text;
    float fontSize = 14.0f;  // reference pixels (scaled with the canvas): the size it has when it fits
    glm::vec4 color{0.0f, 0.0f, 0.0f, 1.0f};
    TextAlignment alignment = TextAlignment::UpperLeft;
    bool wrap = false;
    glm::vec2 padding{8.0f, 0.0f};  // reference pixels kept clear at the box's left and right, top and bottom
    bool raycastTarget = false;  // labels let presses through to what lies under them by default

    // The part of `box` the text is set in: the box less the padding, `scale` screen pixels to a
    // reference pixel (an empty rectangle at its centre when the padding leaves nothing).
    ScreenRect setIn(const ScreenRect& box, glm::vec2 scale) const;

    // Width in pixels of the text at the given pixel size.
    float preferredWidth(float pixelSize) const;

    // The text set in a box of `box` pixels from a font size of `size` pixels; kept until the text, the
    // box or the size changes.
    const TextFit::Result& fitted(glm::vec2 box, float size) const;

private:
    mutable TextFit::Result fitted_;
    mutable std::string fittedText_;
    mutable glm::vec2 fittedBox_{-1.0f};
    mutable float fittedSize_ = -1.0f;
    mutable bool fittedWrap_ = false;
};

}  // namespace carrot
