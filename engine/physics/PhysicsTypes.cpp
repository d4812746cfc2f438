#include "engine/app/EngineTypes.h"
#include "engine/core/Registry.h"

namespace carrot {

void registerPhysicsTypes(Registry&) {}

}  // namespace carrot
