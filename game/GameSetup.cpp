#include "game/GameSetup.h"

#include "engine/core/Registry.h"
#include "game/ads/AdsTypes.h"
#include "game/games_service/GamesServiceTypes.h"
#include "game/pickups/PickupsTypes.h"
#include "game/presentation/PresentationTypes.h"
#include "game/progress/ProgressTypes.h"
#include "game/run/RunTypes.h"
#include "game/screens/ScreensTypes.h"
#include "game/screens/StartUpTypes.h"
#include "game/track/TrackTypes.h"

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
