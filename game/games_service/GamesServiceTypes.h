#pragma once

namespace carrot {
class Registry;
}

namespace game {

// Declares the games service's component types in the registry.
void registerGamesServiceTypes(carrot::Registry& r);

}  // namespace game
