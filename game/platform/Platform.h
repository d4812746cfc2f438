#pragma once
#include <memory>

#include "game/platform/BannerNetwork.h"
#include "game/platform/CachedAdNetwork.h"
#include "game/platform/GamesService.h"
#include "game/platform/NativeNetwork.h"
#include "game/platform/OfferwallNetwork.h"
#include "game/platform/VideoNetwork.h"

namespace game {

// Where the app installs the outside services. A service that is not installed reads as none; the game
// then behaves as if that service had nothing to offer.
class Platform {
public:
    static void setBannerNetwork(std::shared_ptr<IBannerNetwork> n);
    static void setCachedAdNetwork(std::shared_ptr<ICachedAdNetwork> n);
    static void setVideoNetwork(std::shared_ptr<IVideoNetwork> n);
    static void setNativeNetwork(std::shared_ptr<INativeNetwork> n);
    static void setOfferwallNetwork(std::shared_ptr<IOfferwallNetwork> n);
    static void setGamesService(std::shared_ptr<IGamesService> s);
    static void reset();  // removes every service

    static IBannerNetwork* bannerNetwork();
    static ICachedAdNetwork* cachedAdNetwork();
    static IVideoNetwork* videoNetwork();
    static INativeNetwork* nativeNetwork();
    static IOfferwallNetwork* offerwallNetwork();
    static IGamesService* gamesService();
};

}  // namespace game
