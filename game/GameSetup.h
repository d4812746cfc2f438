#pragma once

namespace carrot {
class Registry;
}

namespace game {

// Declares every game component type in the registry; each game folder (run, track, ...) declares its own.
void registerGameTypes(carrot::Registry& r);
void registerRunTypes(carrot::Registry& r);
void registerTrackTypes(carrot::Registry& r);
void registerPickupsTypes(carrot::Registry& r);
void registerScreensTypes(carrot::Registry& r);
void registerStartUpTypes(carrot::Registry& r);
void registerPresentationTypes(carrot::Registry& r);
void registerAdsTypes(carrot::Registry& r);
void registerGamesServiceTypes(carrot::Registry& r);
void registerProgressTypes(carrot::Registry& r);

}  // namespace game
