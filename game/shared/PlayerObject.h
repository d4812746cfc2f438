#pragma once
#include "engine/core/Object.h"

namespace game {

// The object tagged "Player" (the runner) of a world, or nullptr. Every carrot, hurdle and car of the road
// looks for it when it starts, and a world holds well over a thousand objects: it is looked up once and then
// kept by a weak reference, and looked up again only once the kept one has gone, lost its tag, been
// deactivated or belongs to another world.
carrot::Object* playerObject(carrot::World& world);
// Lets go of the kept one (tests: a new world may be built where the old one was).
void forgetPlayerObject();

}  // namespace game
