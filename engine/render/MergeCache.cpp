#include "engine/render/MergeCache.h"

#include <cstring>

namespace carrot {
namespace {

// FNV-1a over what tells parts apart: a cheap first look before the parts are compared whole.
std::uint64_t hashOf(const std::vector<CombineInstance>& parts) {
    std::uint64_t h = 1469598103934665603ull;
    auto add = [&h](const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    for (const CombineInstance& p : parts) {
        const Mesh* m = p.mesh.get();
        add(&m, sizeof m);
        add(&p.transform, sizeof p.transform);
        add(&p.color, sizeof p.color);
    }
    return h;
}

bool sameParts(const std::vector<CombineInstance>& a, const std::vector<CombineInstance>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].mesh != b[i].mesh || std::memcmp(&a[i].transform, &b[i].transform, sizeof(glm::mat4)) != 0 ||
            std::memcmp(&a[i].color, &b[i].color, sizeof(glm::vec4)) != 0)
            return false;
    return true;
}

}  // namespace

std::shared_ptr<Mesh> MergeCache::merged(std::vector<CombineInstance> parts) {
    const std::uint64_t hash = hashOf(parts);
    for (Merge& m : merges_)
        if (m.hash == hash && sameParts(m.parts, parts)) {
            m.usedInScene = true;
            return m.mesh;
        }
    auto mesh = std::make_shared<Mesh>(combineMeshes(parts));
    for (CombineInstance& p : parts) p.source = nullptr;  // the filters go with their objects
    merges_.push_back(Merge{hash, std::move(parts), mesh, true});
    return mesh;
}

void MergeCache::sceneUnloaded() {
    std::erase_if(merges_, [](const Merge& m) { return !m.usedInScene; });
    for (Merge& m : merges_) m.usedInScene = false;
}

}  // namespace carrot
