#pragma once
#include <cstddef>
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace carrot {

// How a renderer's mesh is shaded: lit by the scene's light, in its flat colours, or as a soft round
// blob (a shadow under a character: the mesh's x-z extent fades from its centre to nothing at its rim,
// drawn see-through over what lies below).
enum class Shading { Lit, Unlit, Blob };

// Draws the object's MeshFilter while the renderer is enabled and its object active; the tint
// multiplies the mesh's vertex colours.
class MeshRenderer : public Component {
public:
    glm::vec4 color{1.0f};  // an alpha below 1 draws the mesh see-through
    Shading shading = Shading::Lit;

    void onEnable() override;
    void onDisable() override;

private:
    friend class RenderSystem;
    size_t drawSlot_ = 0;  // its place in the render system's list while signed in
};

}  // namespace carrot
