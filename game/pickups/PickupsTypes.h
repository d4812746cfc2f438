#pragma once

namespace carrot {
class Registry;
}

namespace game {

// Declares the pick-ups' component types in the registry.
void registerPickupsTypes(carrot::Registry& r);

}  // namespace game
