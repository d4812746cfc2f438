#pragma once
#include <cstdint>
#include <cstring>
#include <glm/glm.hpp>

#include "engine/core/Transform.h"

namespace game {

// The world position of a transform looked at every frame or step (an obstacle, a carrot): it depends on
// the parent's world matrix and the transform's own local position alone (not on its own rotation), so
// it is made again only when the parent's world version or the local position has changed, instead of
// multiplying out the parent's matrix at every look.
class KeptPosition {
public:
    const glm::vec3& of(const carrot::Transform& t) {
        const carrot::Transform* parent = t.parent();
        const uint64_t version = parent ? parent->worldVersion() : 0;
        const glm::vec3& local = t.localPosition();
        if (!made_ || parent != parent_ || version != version_ || std::memcmp(&local, &local_, sizeof local) != 0) {
            made_ = true;
            parent_ = parent;
            version_ = version;
            local_ = local;
            at_ = t.position();
        }
        return at_;
    }

private:
    bool made_ = false;
    const carrot::Transform* parent_ = nullptr;
    uint64_t version_ = 0;
    glm::vec3 local_{0.0f};
    glm::vec3 at_{0.0f};
};

}  // namespace game
