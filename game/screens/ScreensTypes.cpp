#include "engine/core/Registry.h"
#include "game/GameSetup.h"
#include "game/screens/AudioMangaer.h"

namespace game {

void registerScreensTypes(carrot::Registry& r) {
    r.component<AudioMangaer>("AudioMangaer").field("musicManager", &AudioMangaer::musicManager);
}

}  // namespace game
