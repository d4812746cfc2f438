#pragma once
#include <string>

namespace carrot {
class World;
}

namespace game {

// Loads a scene of the test screens by name; a name missing from the scene list is logged, not fatal.
void loadSceneIfBuilt(carrot::World& world, const std::string& name);

}  // namespace game
