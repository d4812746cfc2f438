#pragma once

namespace carrot {
class Registry;
}

namespace game {

// Declares the ads' component types in the registry.
void registerAdsTypes(carrot::Registry& r);

}  // namespace game
