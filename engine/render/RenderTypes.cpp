#include "engine/render/RenderTypes.h"

#include "engine/core/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/WorldBendController.h"

namespace carrot {

void registerRenderTypes(Registry& r) {
    r.enumeration<PrimitiveType>({"None", "Box", "Cylinder", "Sphere", "Cone", "Plane"});
    r.component<MeshFilter>("MeshFilter")
        .field("primitive", &MeshFilter::primitive)
        .field("size", &MeshFilter::size)
        .field("center", &MeshFilter::center)
        .field("color", &MeshFilter::color);
    r.enumeration<Shading>({"Lit", "Unlit", "Blob"});
    r.component<MeshRenderer>("MeshRenderer").field("color", &MeshRenderer::color).field("shading", &MeshRenderer::shading);
    r.component<Camera>("Camera")
        .field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("depth", &Camera::depth)
        .field("cullingMask", &Camera::cullingMask)
        .field("fogStart", &Camera::fogStart)
        .field("fogEnd", &Camera::fogEnd);
    r.component<ParticleSystem>("ParticleSystem")
        .field("duration", &ParticleSystem::duration)
        .field("looping", &ParticleSystem::looping)
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("emissionRate", &ParticleSystem::emissionRate)
        .field("burstCount", &ParticleSystem::burstCount)
        .field("startLifetime", &ParticleSystem::startLifetime)
        .field("startColor", &ParticleSystem::startColor)
        .field("startSize", &ParticleSystem::startSize)
        .field("startSpeed", &ParticleSystem::startSpeed)
        .field("gravity", &ParticleSystem::gravity)
        .field("spreadAngle", &ParticleSystem::spreadAngle)
        .field("maxParticles", &ParticleSystem::maxParticles);
    r.component<WorldBendController>("WorldBendController")
        .field("curvature", &WorldBendController::curvature)
        .field("bendStartDistance", &WorldBendController::bendStartDistance)
        .field("pivot", &WorldBendController::pivot);
}

}  // namespace carrot
