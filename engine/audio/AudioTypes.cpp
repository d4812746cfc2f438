#include "engine/app/EngineTypes.h"
#include "engine/core/Registry.h"

namespace carrot {

void registerAudioTypes(Registry&) {}

}  // namespace carrot
