/*
 * Computes the bend of a single point and signs the controller in and out of the world's render
 * system.
 */
#include "engine/render/WorldBendController.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace carrot {

glm::vec3 WorldBendController::bend(const glm::vec3& p, const glm::vec3& pivotPosition, const glm::vec3& forward,
                                    const glm::vec2& curvature, float bendStartDistance) {
    glm::vec3 f(forward.x, 0.0f, forward.z);
    float len = glm::length(f);
    f = len > 1e-6f ? f / len : glm::vec3(0.0f, 0.0f, 1.0f);
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    const glm::vec3 side = glm::cross(up, f);
    // With a start distance of 10, a point 30 ahead has d = 20; curvature.y = -0.01 then lowers it
    // by 4.
    float d = std::max(0.0f, glm::dot(p - pivotPosition, f) - bendStartDistance);
    return p + side * (curvature.x * d * d) + up * (curvature.y * d * d);
}

void WorldBendController::onEnable() { world().ensureSystem<RenderSystem>().add(*this); }

void WorldBendController::onDisable() {
    // Looks the system up without creating one.
    if (auto* s = world().system<RenderSystem>()) s->remove(*this);
}

}  // namespace carrot
