#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "engine/render/DrawOrder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"

namespace carrot {

// One drawn copy of a mesh, as the instance buffer holds it.
struct InstanceData {
    glm::mat4 model{1.0f};
    glm::vec4 tint{1.0f};
};

// Items that share a mesh and a shading, drawn with one instanced call.
struct DrawBatch {
    const Mesh* mesh = nullptr;
    const MeshRenderer* renderer = nullptr;  // the first item's, to find the mesh's owner on an upload
    Shading shading = Shading::Lit;
    bool translucent = false;
    int first = 0;  // into the instance array
    int count = 0;
};

// Groups a frame's draw items into instanced batches: solid batches first, then the see-through
// ones (blobs and tints with alpha), which must be drawn after everything they show, from the farthest
// from the eye to the nearest, so that a nearer one blends over what lies behind it. The storage is
// kept from frame to frame.
class DrawBatches {
public:
    // `view` takes world positions to the eye's (looking along -z); an item's depth is its origin's.
    void build(const std::vector<DrawItem>& items, const glm::mat4& view = glm::mat4(1.0f));

    const std::vector<InstanceData>& instances() const { return instances_; }
    const std::vector<DrawBatch>& batches() const { return batches_; }

private:
    struct Key {
        DrawKey draw;
        int index;
        float depth;  // the eye's z of the item's origin: the more negative, the farther
    };
    std::vector<Key> keys_;
    std::vector<InstanceData> instances_;
    std::vector<DrawBatch> batches_;
};

}  // namespace carrot
