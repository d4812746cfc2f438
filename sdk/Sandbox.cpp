#include "sdk/Sandbox.h"

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "game/platform/Platform.h"
#include "sdk/SandboxBannerNetwork.h"
#include "sdk/SandboxCachedAdNetwork.h"
#include "sdk/SandboxCore.h"
#include "sdk/SandboxGamesService.h"
#include "sdk/SandboxNativeNetwork.h"
#include "sdk/SandboxOfferwallNetwork.h"
#include "sdk/SandboxVideoNetwork.h"
#include "sdk/NetworkGamesService.h"
#include "sdk/TestAdView.h"

namespace sdk {

using game::Platform;

Sandbox& Sandbox::install(carrot::World& world, const std::filesystem::path& dataDir, const SandboxSettings& settings,
                          uint64_t seed, bool dataInMemoryOnly) {
    registerSdkTypes(carrot::Registry::instance());
    std::shared_ptr<Sandbox> s(new Sandbox());
    s->core_ = std::make_shared<Core>(world, settings, seed, dataDir);
    s->core_->dataInMemoryOnly = dataInMemoryOnly;
    s->banner_ = std::make_shared<SandboxBannerNetwork>(s->core_);
    s->cached_ = std::make_shared<SandboxCachedAdNetwork>(s->core_);
    s->video_ = std::make_shared<SandboxVideoNetwork>(s->core_);
    s->native_ = std::make_shared<SandboxNativeNetwork>(s->core_);
    s->offerwall_ = std::make_shared<SandboxOfferwallNetwork>(s->core_);
    s->games_ = std::make_shared<SandboxGamesService>(s->core_);

    carrot::Object& o = world.createObject(kHostName);
    world.dontDestroyOnLoad(o);
    auto& host = o.addComponent<SandboxHost>();
    host.core = s->core_;
    s->core_->attachHost(host);
    Sandbox* raw = s.get();
    // The captured keep is what holds the sandbox after install() returns and the local s is gone;
    // without it the returned reference would dangle at once.
    host.onGone = [raw, keep = s] { raw->uninstall(); };

    Platform::setBannerNetwork(s->banner_);
    Platform::setCachedAdNetwork(s->cached_);
    Platform::setVideoNetwork(s->video_);
    Platform::setNativeNetwork(s->native_);
    Platform::setOfferwallNetwork(s->offerwall_);
    Platform::setGamesService(s->games_);
    return *raw;
}

Sandbox::~Sandbox() = default;

SandboxSettings& Sandbox::settings() { return core_->settings(); }

// Runs from the host's onDestroy while onGone still holds the sandbox, so the service pointers
// compared here are alive.
void Sandbox::uninstall() {
    // Only our own services: another world may have installed its own since.
    if (Platform::bannerNetwork() == banner_.get()) Platform::setBannerNetwork(nullptr);
    if (Platform::cachedAdNetwork() == cached_.get()) Platform::setCachedAdNetwork(nullptr);
    if (Platform::videoNetwork() == video_.get()) Platform::setVideoNetwork(nullptr);
    if (Platform::nativeNetwork() == native_.get()) Platform::setNativeNetwork(nullptr);
    if (Platform::offerwallNetwork() == offerwall_.get()) Platform::setOfferwallNetwork(nullptr);
    if (Platform::gamesService() == games_.get()) Platform::setGamesService(nullptr);
}

const carrot::Json& Sandbox::adsRecord() const { return core_->adsRecord(); }

carrot::Json Sandbox::gamesState() const { return games_->state(); }

bool checkAdsSpec(const std::string& text, std::string& error) {
    // Parses into a throwaway copy, so only the verdict and the message get out.
    SandboxSettings s = SandboxSettings::headlessDefaults();
    return parseAdsSpec(text, s, error);
}

std::vector<std::string> dataFileNames() { return {kSettingsFileName, SandboxGamesService::kFileName}; }

bool sandboxSettingsFor(carrot::App& app, SandboxSettings& out, std::string& error) {
    SandboxSettings s = app.options().headless ? SandboxSettings::headlessDefaults() : SandboxSettings::windowedDefaults();
    // A headless run never reads the settings file, so its result does not depend on what the data
    // folder holds.
    if (!app.options().headless) {
        std::string fileError;
        if (!readSettingsFile(std::filesystem::path(app.dataDir()) / kSettingsFileName, s, fileError))
            carrot::Log::write("sandbox settings: " + fileError + "; using the defaults");
    }
    if (!parseAdsSpec(app.options().ads, s, error)) return false;
    // Written only once the ads text has parsed, so on false the caller's settings are unchanged.
    out = s;
    return true;
}

Sandbox& setupSandbox(carrot::App& app, const SandboxSettings& settings) {
    Sandbox& s = Sandbox::install(app.world(), app.dataDir(), settings, carrot::Random::currentSeed(),
                                  app.dataInMemoryOnly());
    s.core().holdsDataFolder = [&app] { return app.holdsDataFolder(); };
    app.addFocusLossFlush([games = std::weak_ptr<SandboxGamesService>(s.games().shared_from_this())] {
        if (auto g = games.lock()) g->flush();
    });
    // Only a dump reads the record: a window played with none to write keeps its latest entries only.
    const carrot::AppOptions& o = app.options();
    s.core().recordLimit = o.headless || !o.dump.empty() ? Core::kMaxRecord : Core::kPlayRecord;
    // The dump may be taken after the world has gone; the sections then read as empty.
    std::weak_ptr<Core> core = s.core().shared_from_this();
    Sandbox* raw = &s;
    app.harness().addDumpSection("ads", [core] {
        auto c = core.lock();
        return c ? c->adsRecord() : carrot::Json::array();
    });
    app.harness().addDumpSection("gamesService", [core, raw] {
        auto c = core.lock();
        return c && c->hostObject() ? raw->gamesState() : carrot::Json::object();
    });
    return s;
}

void useGamesServer(carrot::App& app) {
    auto service = std::make_shared<NetworkGamesService>(app.options().gamesServer, app.dataDir(),
                                                         [&app] { return app.harness().recordingSoFar(); },
                                                         !app.dataInMemoryOnly());
    game::Platform::setGamesService(service);
    // Its screens come up where the sandbox's would.
    if (auto* host = app.world().findComponent<SandboxHost>(true)) service->showScreensWith(host->core);
    app.harness().addFrameEnd([service] { service->frameEnd(); });
    app.harness().addDumpSection("gamesServer", [service] {
        return carrot::Json{{"signedIn", service->signedIn()}, {"undelivered", service->undelivered()}, {"owedUnlocks", service->owedUnlocks()},
                            {"board", service->boardLines()}, {"achievements", service->achievementLines()}};
    });
}

bool setupSandbox(carrot::App& app, std::string& error) {
    SandboxSettings s;
    if (!sandboxSettingsFor(app, s, error)) return false;
    // The window's come from its own defaults and file, which a headless replay lacks.
    if (!app.options().headless) app.harness().setRecordedAds(toAdsSpec(s));
    setupSandbox(app, s);
    return true;
}

}  // namespace sdk
