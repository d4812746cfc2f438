#pragma once

namespace carrot {
class Registry;
}

namespace game {

// Declares the progress' component types in the registry.
void registerProgressTypes(carrot::Registry& r);

}  // namespace game
