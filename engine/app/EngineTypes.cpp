/*
 * Fills the registry by calling the five subsystems' own functions in a fixed order: physics,
 * animation, audio, interface, then rendering.
 */
#include "engine/app/EngineTypes.h"

#include "engine/animation/AnimationTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/UiTypes.h"

namespace carrot {

void registerEngineTypes(Registry& r) {
    registerPhysicsTypes(r);
    registerAnimationTypes(r);
    registerAudioTypes(r);
    registerUiTypes(r);
    registerRenderTypes(r);
}

}  // namespace carrot
