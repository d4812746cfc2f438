/*
 * As soon as it starts, loads the next scene by name.
 */
#include "game/screens/ToMainMenuNew.h"

#include "engine/core/SceneManager.h"

namespace game {

void ToMainMenuNew::start() {
    if (carrot::SceneManager* scenes = world().scenes()) scenes->load(kLoadingScene);
}

}  // namespace game
