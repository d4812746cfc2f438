#pragma once
#include <glm/glm.hpp>
#include <string>

#include "engine/core/Component.h"

namespace carrot {

enum class TextAlignment { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// A one-line label drawn with the standard font inside its rectangle.
class Text : public Component {
public:
    std::string text;
    float fontSize = 14.0f;  // reference pixels (scaled with the canvas)
    glm::vec4 color{0.0f, 0.0f, 0.0f, 1.0f};
    TextAlignment alignment = TextAlignment::UpperLeft;
    bool raycastTarget = false;  // labels let presses through to what lies under them by default

    // Width in pixels of the text at the given pixel size.
    float preferredWidth(float pixelSize) const;
};

}  // namespace carrot
