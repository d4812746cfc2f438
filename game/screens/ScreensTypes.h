#pragma once

namespace carrot {
class Registry;
}

namespace game {

// Declares the screens' component types in the registry.
void registerScreensTypes(carrot::Registry& r);

}  // namespace game
