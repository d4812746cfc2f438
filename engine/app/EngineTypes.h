#pragma once

namespace carrot {
class Registry;

// Declares every engine component type in the registry; each subsystem (core, physics, ...) declares its own.
void registerEngineTypes(Registry& r);
void registerCoreTypes(Registry& r);
void registerPhysicsTypes(Registry& r);
void registerAnimationTypes(Registry& r);
void registerAudioTypes(Registry& r);
void registerUiTypes(Registry& r);
void registerRenderTypes(Registry& r);
}  // namespace carrot
