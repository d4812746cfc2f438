/*
 * Holds the installed outside services in one process-wide record that the static setters fill and
 * the getters read. The record shares ownership of each service, while callers get plain pointers
 * that own nothing and are null when no service is installed.
 */
#include "game/platform/Platform.h"

namespace game {

namespace {
struct Services {
    std::shared_ptr<IBannerNetwork> banner;
    std::shared_ptr<ICachedAdNetwork> cached;
    std::shared_ptr<IVideoNetwork> video;
    std::shared_ptr<INativeNetwork> native;
    std::shared_ptr<IOfferwallNetwork> offerwall;
    std::shared_ptr<IGamesService> games;
};
// Built on the first call, so it is ready even when a setter runs during static initialization.
Services& services() {
    static Services s;
    return s;
}
}  // namespace

void Platform::setBannerNetwork(std::shared_ptr<IBannerNetwork> n) { services().banner = std::move(n); }
void Platform::setCachedAdNetwork(std::shared_ptr<ICachedAdNetwork> n) { services().cached = std::move(n); }
void Platform::setVideoNetwork(std::shared_ptr<IVideoNetwork> n) { services().video = std::move(n); }
void Platform::setNativeNetwork(std::shared_ptr<INativeNetwork> n) { services().native = std::move(n); }
void Platform::setOfferwallNetwork(std::shared_ptr<IOfferwallNetwork> n) { services().offerwall = std::move(n); }
void Platform::setGamesService(std::shared_ptr<IGamesService> s) { services().games = std::move(s); }
// Assigning an empty record drops all six shares at once; a pointer from a getter must not be kept
// across this or across a setter that replaces its service.
void Platform::reset() { services() = Services{}; }

IBannerNetwork* Platform::bannerNetwork() { return services().banner.get(); }
ICachedAdNetwork* Platform::cachedAdNetwork() { return services().cached.get(); }
IVideoNetwork* Platform::videoNetwork() { return services().video.get(); }
INativeNetwork* Platform::nativeNetwork() { return services().native.get(); }
IOfferwallNetwork* Platform::offerwallNetwork() { return services().offerwall.get(); }
IGamesService* Platform::gamesService() { return services().games.get(); }

}  // namespace game
