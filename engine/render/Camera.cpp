#include "engine/render/Camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "engine/display/Display.h"

namespace carrot {

glm::mat4 Camera::viewMatrix() const {
    // The scene is laid out left-handed (+x to the right of one looking along +z), GL's view space is
    // right-handed looking down -z: turning z round is the one mirror between them, and it keeps the
    // camera's right on the screen's right. The back end turns its winding round to match.
    const glm::mat4 toGl = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f));
    // Scale would distort the view; only the camera's position and rotation count.
    glm::mat4 placement = glm::mat4_cast(transform().rotation());
    placement[3] = glm::vec4(transform().position(), 1.0f);
    return toGl * glm::inverse(placement);
}

glm::mat4 Camera::projectionMatrix(float aspect) const {
    float fov = std::clamp(fieldOfView, 0.01f, 179.0f);
    float nearPlane = std::max(nearClipPlane, 1e-4f);
    float farPlane = std::max(farClipPlane, nearPlane * 1.001f);
    return glm::perspective(glm::radians(fov), aspect > 0.0f ? aspect : screenAspect(), nearPlane, farPlane);
}

float Camera::screenAspect() {
    int w = Display::width(), h = Display::height();
    return w > 0 && h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 9.0f / 16.0f;
}

void Camera::onEnable() { world().ensureSystem<RenderSystem>().add(*this); }

void Camera::onDisable() {
    if (auto* s = world().system<RenderSystem>()) s->remove(*this);
}

}  // namespace carrot
