#include "engine/app/EngineTypes.h"
#include "engine/core/Registry.h"

namespace carrot {

void registerUiTypes(Registry&) {}

}  // namespace carrot
