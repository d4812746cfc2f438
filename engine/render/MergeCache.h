#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/CombineMeshes.h"

namespace carrot {

// The merged meshes of a world, by what went into them: a scene's groups are copies of a few templates,
// laid out again at every load of the scene, and the same parts (the same meshes, standing alike, tinted
// alike) make the same mesh, which is then shared instead of merged again. What the scene that ends did
// not use goes with it, so the cache holds no more than two scenes' groups (the one that ended and the
// one being built) and nothing grows from load to load.
class MergeCache : public WorldSystem {
public:
    static MergeCache& of(World& w) { return w.ensureSystem<MergeCache>(); }

    // The merge of `parts` (see combineMeshes): the one kept from the same parts, else made now and kept.
    // The kept parts hold their meshes, so that no part's address is taken by another mesh while kept.
    std::shared_ptr<Mesh> merged(std::vector<CombineInstance> parts);

    std::size_t size() const { return merges_.size(); }

    void sceneUnloaded() override;

private:
    struct Merge {
        std::uint64_t hash;
        std::vector<CombineInstance> parts;
        std::shared_ptr<Mesh> mesh;
        bool usedInScene;  // asked for since the last scene ended
    };
    std::vector<Merge> merges_;
};

}  // namespace carrot
