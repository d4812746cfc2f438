#pragma once
#include <compare>
#include <cstdint>

namespace carrot {

struct DrawItem;
struct Mesh;

// The order a frame's items are drawn in: every solid item before the see-through ones (blobs and tints
// with alpha), which must be drawn over what they show; then by shading and mesh, so that the items one
// instanced call can draw lie side by side. Meshes go by the order they were made in (their id), so that
// which of two items at one depth is drawn first never depends on where the heap put their meshes.
struct DrawKey {
    int pass = -1;  // 0 solid, 1 see-through; -1 for an item not yet placed
    int shading = 0;
    std::uint64_t mesh = 0;  // the mesh's id
    auto operator<=>(const DrawKey&) const = default;
};

bool isTranslucent(const DrawItem& item);
DrawKey drawKey(const DrawItem& item);

}  // namespace carrot
