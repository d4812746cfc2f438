#include "game/presentation/MeshCombine.h"

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/render/CombineMeshes.h"
#include "engine/render/MeshFilter.h"

namespace game {

int MeshCombine::count = 0;

void MeshCombine::start() {
    // The parts are merged where they stand relative to the object's parent (the world, for an object
    // at the top): a group that belongs to a road piece is then drawn on that piece wherever it is.
    const carrot::Transform* parent = transform().parent();
    const glm::mat4 toParent = parent ? glm::inverse(parent->localToWorld()) : glm::mat4(1.0f);
    std::vector<carrot::CombineInstance> parts;
    for (carrot::MeshFilter* f : object().getComponentsInChildren<carrot::MeshFilter>()) {
        parts.push_back(carrot::CombineInstance{f->sharedMesh(), toParent * f->transform().localToWorld(), glm::vec4(1.0f), f});
        f->object().setActive(false);
    }

    auto merged = std::make_shared<carrot::Mesh>(carrot::combineMeshes(parts));
    if (carrot::MeshFilter* own = getComponent<carrot::MeshFilter>()) own->setMesh(std::move(merged));

    object().setActive(true);
    transform().setLocalScale(glm::vec3(kCombinedScale));
    transform().setLocalPosition(glm::vec3(0.0f));
    ++count;
}

}  // namespace game
