#include "game/GameSetup.h"

#include "engine/app/App.h"
#include "engine/core/Registry.h"

namespace game {

void registerGameTypes(carrot::Registry& r) {
    registerRunTypes(r);
    registerTrackTypes(r);
    registerPickupsTypes(r);
    registerScreensTypes(r);
    registerPresentationTypes(r);
    registerAdsTypes(r);
    registerGamesServiceTypes(r);
}

void setupGame(carrot::App&) {}

}  // namespace game
