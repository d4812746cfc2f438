#pragma once

namespace carrot {
class Registry;
}

namespace game {

// Declares the runner's component types in the registry.
void registerRunTypes(carrot::Registry& r);

}  // namespace game
