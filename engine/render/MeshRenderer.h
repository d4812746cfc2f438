#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace carrot {

// Draws the object's MeshFilter while the renderer is enabled and its object active; the tint
// multiplies the mesh's vertex colours.
class MeshRenderer : public Component {
public:
    glm::vec4 color{1.0f};

    void onEnable() override;
    void onDisable() override;
};

}  // namespace carrot
