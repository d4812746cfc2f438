#pragma once

namespace carrot {
class Registry;

// Declares the physics components (rigid bodies and box colliders) and their data fields.
void registerPhysicsTypes(Registry& r);
}  // namespace carrot
