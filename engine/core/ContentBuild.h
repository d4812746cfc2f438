#pragma once
// Internal to engine/core: what building objects from content data (Content.cpp), copying prepared
// templates (TemplateCopy.cpp) and reading the content's files (ContentFiles.cpp) share.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Content.h"
#include "engine/core/Transform.h"

namespace carrot::content_detail {

// Objects nest at most this deep, template uses included: deeper data would overflow the stack.
constexpr int kMaxDepth = 64;
// A content file's JSON nests at most this deep: objects to kMaxDepth, two levels each, and their fields.
constexpr int kMaxJsonDepth = 2 * kMaxDepth + 32;
// The templates being built, outermost first, how deep the objects being built are nested, and how many
// objects the build being made has made so far.
struct BuildStack {
    std::vector<std::string> files;
    int depth = 0;
    int builds = 0;
    long objects = 0;
    std::string chain(const std::string& last) const {
        std::string s;
        for (auto& f : files) s += f + " -> ";
        return s + last;
    }
};
BuildStack& buildStack();
// Counts one more object of the build; the message when the build has made too many.
std::optional<std::string> oneMoreObject();

// The local placement a "transform" field sets; what it leaves out stays as it was.
struct Placement {
    std::optional<glm::vec3> position, scale;
    std::optional<glm::quat> rotation;
    void applyTo(Transform& t) const {
        if (position) t.setLocalPosition(*position);
        if (rotation) t.setLocalRotation(*rotation);
        if (scale) t.setLocalScale(*scale);
    }
};

Placement readPlacement(const Json& j, LoadContext& ctx);

// Only the content's own templates are prepared: a template made in code may be one of many made once.
bool fromContent(const Prefab& p);

}  // namespace carrot::content_detail
