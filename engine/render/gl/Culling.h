#pragma once
#include <glm/glm.hpp>

#include "engine/render/RenderSystem.h"

namespace carrot {

// A mesh's bounding sphere in its own space.
struct BoundingSphere {
    glm::vec3 center{0.0f};
    float radius = 0.0f;
};

// Which items the frame can show: a sphere is kept if, bent as the shaders bend it, it reaches into
// the camera's view and comes nearer than the end of the fog (past that everything is the background
// colour). Conservative: a kept sphere may still be hidden, a dropped one is never on screen.
class FrustumCuller {
public:
    explicit FrustumCuller(const DrawList& list);
    bool visible(const glm::mat4& model, const BoundingSphere& local) const;

private:
    glm::vec4 planes_[6];  // inside: dot(plane.xyz, p) + plane.w >= 0
    glm::vec3 camera_{0.0f};
    float fogEnd_ = 0.0f;  // 0: no fog to hide things
    // The bend: offset along bendDir_ of bendScale_ * d^2, d the distance ahead past bendStart_.
    glm::vec3 pivot_{0.0f}, forward_{0.0f, 0.0f, 1.0f}, bendDir_{0.0f};
    float bendScale_ = 0.0f, bendStart_ = 0.0f;
};

}  // namespace carrot
