#include "game/screens/SplashScriptNew.h"

#include "engine/core/SceneManager.h"

namespace game {

void SplashScriptNew::start() {
    if (carrot::SceneManager* scenes = world().scenes()) scenes->load(startUpScene);
}

}  // namespace game
