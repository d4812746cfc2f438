#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace carrot {

// A perspective view from the object, looking along its +z with its +y up.
class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    glm::vec4 backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
    float depth = 0.0f;   // of several enabled cameras, the highest depth is the one drawn
    int cullingMask = -1;  // layer bits drawn by this camera (all by default)
    // Distance fog: from fogStart to fogEnd away from the camera things fade into the background
    // colour, so the far road melts into the sky. fogEnd <= fogStart: no fog.
    float fogStart = 0.0f;
    float fogEnd = 0.0f;

    // World to view space (OpenGL convention: the view looks down -z). The camera's +z becomes -z and
    // its +x stays the screen's right: the scene's left-handed axes meet GL's right-handed ones here, a
    // mirror, so what is counter-clockwise in the scene is clockwise on the screen.
    glm::mat4 viewMatrix() const;
    // View to clip space for a width/height ratio; fieldOfView is clamped to (0, 180).
    glm::mat4 projectionMatrix(float aspect) const;
    glm::mat4 projectionMatrix() const { return projectionMatrix(screenAspect()); }
    bool drawsLayer(int layer) const { return layer >= 0 && layer < 32 && ((cullingMask >> layer) & 1); }

    static float screenAspect();  // from the display's size; portrait 9:16 when unknown

    void onEnable() override;
    void onDisable() override;
};

}  // namespace carrot
