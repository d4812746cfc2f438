#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace carrot {

// Settings of the world bending the drawing applies to every vertex, so the road ahead curves away
// (down over a horizon, or sideways) without the game's geometry changing; physics never sees it.
//
// For a world position p, a pivot c (the `pivot` object, else the drawing camera) and the pivot's
// forward direction flattened onto the ground, f (unit, y = 0), with r = up x f its side axis:
//     d  = max(0, dot(p - c, f) - bendStartDistance)     distance ahead past the flat zone
//     p' = p + r * (curvature.x * d^2) + up * (curvature.y * d^2)
// so nothing within bendStartDistance of the pivot moves, and the offset grows with the square of the
// distance beyond it (curvature.y < 0 bends the far road down). Points behind the pivot stay put.
class WorldBendController : public Component {
public:
    glm::vec2 curvature{0.0f};  // x: sideways, y: up; world units per squared unit of distance
    float bendStartDistance = 0.0f;
    Ref<Object> pivot;

    // The formula above; forward need not be unit or flat (a straight-down forward counts as +z).
    static glm::vec3 bend(const glm::vec3& p, const glm::vec3& pivotPosition, const glm::vec3& forward,
                          const glm::vec2& curvature, float bendStartDistance);
    glm::vec3 bend(const glm::vec3& p, const glm::vec3& pivotPosition, const glm::vec3& forward) const {
        return bend(p, pivotPosition, forward, curvature, bendStartDistance);
    }

    void onEnable() override;
    void onDisable() override;
};

}  // namespace carrot
