#pragma once

namespace carrot {
class Registry;
}

namespace game {

// Declares the road's component types in the registry.
void registerTrackTypes(carrot::Registry& r);

}  // namespace game
