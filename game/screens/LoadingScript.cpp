/*
 * Starts the background load once and copies its progress to the bar each frame.
 */
#include "game/screens/LoadingScript.h"

#include "game/screens/GameSceneIndex.h"

namespace game {

void LoadingScript::start() {
    if (carrot::SceneManager* scenes = world().scenes()) async = scenes->loadAsync(kGameSceneIndex);
}

void LoadingScript::update() {
    // Without a scene manager no load exists.
    if (!async) return;
    if (carrot::Image* b = loadingBar.get()) b->setFillAmount(async->progress);
}

}  // namespace game
