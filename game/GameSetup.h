#pragma once

namespace carrot {
class Registry;
}

namespace game {

// Declares every game component type in the registry: each game folder's own (run/RunTypes.h, ...).
void registerGameTypes(carrot::Registry& r);

}  // namespace game
