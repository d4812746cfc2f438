#include "engine/core/Registry.h"
#include "game/screens/StartUpTypes.h"
#include "game/screens/LoadingScript.h"
#include "game/screens/Splash.h"
#include "game/screens/SplashScriptNew.h"
#include "game/screens/ToMainMenuNew.h"
#include "game/screens/loadScene.h"

namespace game {

void registerStartUpTypes(carrot::Registry& r) {
    r.component<SplashScriptNew>("SplashScriptNew").field("startUpScene", &SplashScriptNew::startUpScene);
    // Its target scene is a constant, so there is no field to set, unlike the forwarder before it.
    r.component<ToMainMenuNew>("ToMainMenuNew");
    r.component<loadScene>("loadScene")
        .field("m_Text", &loadScene::m_Text)
        .field("bar", &loadScene::bar)
        .operation("loadLevel", &loadScene::loadLevel);
    r.component<Splash>("Splash").operation("PlayScene", &Splash::PlayScene);
    r.component<LoadingScript>("LoadingScript").field("loadingBar", &LoadingScript::loadingBar);
}

}  // namespace game
