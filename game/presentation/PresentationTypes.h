#pragma once

namespace carrot {
class Registry;
}

namespace game {

// Declares the presentation's component types in the registry.
void registerPresentationTypes(carrot::Registry& r);

}  // namespace game
