#pragma once

namespace carrot {
class Registry;
}

namespace game {

// Declares the start-up scenes' component types in the registry.
void registerStartUpTypes(carrot::Registry& r);

}  // namespace game
