#pragma once

namespace carrot {
class Registry;

// Declares every engine component type in the registry: each subsystem's own, from its own folder.
void registerEngineTypes(Registry& r);
}  // namespace carrot
