#include "game/screens/SplashScriptNew.h"

#include "engine/core/Content.h"
#include "engine/core/SceneManager.h"

namespace game {

void SplashScriptNew::start() {
    carrot::SceneManager* scenes = world().scenes();
    if (!scenes) return;
    // The setting and the scene list must agree: say where the name came from, not only that it is missing.
    if (scenes->indexOf(startUpScene) < 0) {
        const int here = scenes->activeIndex();
        const std::string file = here >= 0 && here < static_cast<int>(scenes->list().size()) ? scenes->list()[here].file : "";
        throw carrot::ContentError(file, object().name, "startUpScene",
                                   "no scene named '" + startUpScene + "' in the scene list");
    }
    scenes->load(startUpScene);
}

}  // namespace game
