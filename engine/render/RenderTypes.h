#pragma once

namespace carrot {
class Registry;

// Declares the render components (meshes, renderers, cameras, particles and world bending) and their data fields.
void registerRenderTypes(Registry& r);
}  // namespace carrot
