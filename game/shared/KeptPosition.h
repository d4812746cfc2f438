#pragma once
#include <cstdint>
#include <glm/glm.hpp>

#include "engine/core/Transform.h"

namespace game {

// The world position of a transform that mostly stands still (an obstacle on the road), looked at every
// frame: made again only when the transform's world version has moved, so that a look at an unmoved one
// reads its own version instead of multiplying out its parent's matrix.
class KeptPosition {
public:
    const glm::vec3& of(const carrot::Transform& t) {
        const uint64_t v = t.worldVersion();
        if (v != version_) {
            version_ = v;
            at_ = t.position();
        }
        return at_;
    }

private:
    uint64_t version_ = 0;  // world versions start above 0
    glm::vec3 at_{0.0f};
};

}  // namespace game
