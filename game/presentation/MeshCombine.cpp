#include "game/presentation/MeshCombine.h"

#include <glm/glm.hpp>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/render/CombineMeshes.h"
#include "engine/render/MergeCache.h"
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

    // Copies of one group (the road's pieces, laid out again at every load) share one merge.
    std::shared_ptr<carrot::Mesh> mesh = carrot::MergeCache::of(world()).merged(std::move(parts));
    if (carrot::MeshFilter* own = getComponent<carrot::MeshFilter>()) own->setMesh(std::move(mesh));

    object().setActive(true);
    transform().setLocalScale(glm::vec3(kCombinedScale));
    transform().setLocalPosition(glm::vec3(0.0f));
    ++count;
}

}  // namespace game
