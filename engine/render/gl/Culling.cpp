#include "engine/render/gl/Culling.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/WorldBendController.h"

namespace carrot {

FrustumCuller::FrustumCuller(const DrawList& list) {
    // The six planes of the view volume, read off the rows of projection x view.
    glm::mat4 m = glm::transpose(list.projection * list.view);
    planes_[0] = m[3] + m[0];
    planes_[1] = m[3] - m[0];
    planes_[2] = m[3] + m[1];
    planes_[3] = m[3] - m[1];
    planes_[4] = m[3] + m[2];
    planes_[5] = m[3] - m[2];
    for (glm::vec4& p : planes_) p /= std::max(glm::length(glm::vec3(p)), 1e-12f);
    if (list.camera) {
        camera_ = list.camera->transform().position();
        if (list.camera->fogEnd > list.camera->fogStart) fogEnd_ = list.camera->fogEnd;
    }
    if (list.bend) {
        glm::vec3 f(list.bendForward.x, 0.0f, list.bendForward.z);
        forward_ = glm::length(f) > 1e-6f ? glm::normalize(f) : glm::vec3(0, 0, 1);
        glm::vec3 side = glm::cross(glm::vec3(0, 1, 0), forward_);
        glm::vec3 offset = side * list.bend->curvature.x + glm::vec3(0, list.bend->curvature.y, 0);
        bendScale_ = glm::length(offset);
        if (bendScale_ > 0.0f) bendDir_ = offset / bendScale_;
        pivot_ = list.bendPivot;
        bendStart_ = list.bend->bendStartDistance;
    }
}

bool FrustumCuller::visible(const glm::mat4& model, const BoundingSphere& local) const {
    glm::vec3 c = glm::vec3(model * glm::vec4(local.center, 1.0f));
    float scale = std::sqrt(std::max({glm::dot(glm::vec3(model[0]), glm::vec3(model[0])),
                                      glm::dot(glm::vec3(model[1]), glm::vec3(model[1])),
                                      glm::dot(glm::vec3(model[2]), glm::vec3(model[2]))}));
    float r = local.radius * scale;
    if (bendScale_ > 0.0f) {
        // The sphere's points move between the offsets of its nearest and farthest distance ahead, all
        // along one direction: the swept shape fits in a sphere around the middle offset.
        float ahead = glm::dot(c - pivot_, forward_) - bendStart_;
        float a = std::max(0.0f, ahead - r), b = std::max(0.0f, ahead + r);
        c += bendDir_ * (bendScale_ * (a * a + b * b) * 0.5f);
        r += bendScale_ * (b * b - a * a) * 0.5f;
    }
    for (const glm::vec4& p : planes_)
        if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
    return fogEnd_ <= 0.0f || glm::length(c - camera_) - r < fogEnd_;
}

}  // namespace carrot
