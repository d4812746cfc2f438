#include "engine/app/EngineTypes.h"

#include "engine/core/Registry.h"

namespace carrot {

void registerEngineTypes(Registry& r) {
    registerCoreTypes(r);
    registerPhysicsTypes(r);
    registerAnimationTypes(r);
    registerAudioTypes(r);
    registerUiTypes(r);
    registerRenderTypes(r);
}

}  // namespace carrot
