/*
 * Looks the name up before loading, so a world without a scene manager also ends in the log line.
 */
#include "game/ads/SceneLoading.h"

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

namespace game {

void loadSceneIfBuilt(carrot::World& world, const std::string& name) {
    carrot::SceneManager* scenes = world.scenes();
    // Index 0 is a valid scene.
    if (scenes && scenes->indexOf(name) >= 0)
        scenes->load(name);
    else
        carrot::Log::write("scene " + name + " is not in the scene list");
}

}  // namespace game
