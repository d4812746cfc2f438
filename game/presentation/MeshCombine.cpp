#include "game/presentation/MeshCombine.h"

#include <cstring>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/render/CombineMeshes.h"
#include "engine/render/MeshFilter.h"

namespace game {
namespace {

// A merge already made, by what went into it. The road's pieces are copies of a few templates, laid out
// again at every load of the game scene: the same parts (the same shared meshes, standing alike relative
// to the object's parent, tinted alike) make the same mesh, which is then shared instead of merged again.
struct Merge {
    std::vector<carrot::CombineInstance> parts;  // holding their meshes, so that no address is reused
    std::shared_ptr<carrot::Mesh> mesh;
};
constexpr size_t kMostMergesKept = 16;

std::vector<Merge>& mergesMade() {
    static std::vector<Merge> made;
    return made;
}

bool sameParts(const std::vector<carrot::CombineInstance>& a, const std::vector<carrot::CombineInstance>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].mesh != b[i].mesh || std::memcmp(&a[i].transform, &b[i].transform, sizeof(glm::mat4)) != 0 ||
            std::memcmp(&a[i].color, &b[i].color, sizeof(glm::vec4)) != 0)
            return false;
    return true;
}

std::shared_ptr<carrot::Mesh> merged(std::vector<carrot::CombineInstance>& parts) {
    std::vector<Merge>& made = mergesMade();
    for (const Merge& m : made)
        if (sameParts(m.parts, parts)) return m.mesh;
    auto mesh = std::make_shared<carrot::Mesh>(carrot::combineMeshes(parts));
    if (made.size() == kMostMergesKept) made.erase(made.begin());
    for (carrot::CombineInstance& p : parts) p.source = nullptr;  // the filters go with their objects
    made.push_back(Merge{std::move(parts), mesh});
    return mesh;
}

}  // namespace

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

    std::shared_ptr<carrot::Mesh> mesh = merged(parts);
    if (carrot::MeshFilter* own = getComponent<carrot::MeshFilter>()) own->setMesh(std::move(mesh));

    object().setActive(true);
    transform().setLocalScale(glm::vec3(kCombinedScale));
    transform().setLocalPosition(glm::vec3(0.0f));
    ++count;
}

}  // namespace game
