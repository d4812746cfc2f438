/*
 * Schedules the switch to the game scene by index; without a scene manager the call does nothing.
 */
#include "game/screens/Splash.h"

#include "engine/core/SceneManager.h"
#include "game/screens/GameSceneIndex.h"

namespace game {

void Splash::start() {
    invoke("PlayScene", kShownFor, [this] { PlayScene(); });
}

void Splash::PlayScene() {
    if (carrot::SceneManager* scenes = world().scenes()) scenes->load(kGameSceneIndex);
}

}  // namespace game
