#include "game/GameSetup.h"

#include "engine/core/Registry.h"

namespace game {

void registerGameTypes(carrot::Registry& r) {
    registerRunTypes(r);
    registerTrackTypes(r);
    registerPickupsTypes(r);
    registerScreensTypes(r);
    registerStartUpTypes(r);
    registerPresentationTypes(r);
    registerAdsTypes(r);
    registerGamesServiceTypes(r);
    registerProgressTypes(r);
}

}  // namespace game
