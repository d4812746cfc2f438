#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Content.h"
#include "sdk/SandboxSettings.h"

namespace carrot {
class App;
class World;
}  // namespace carrot

namespace sdk {

class Core;
class SandboxBannerNetwork;
class SandboxCachedAdNetwork;
class SandboxVideoNetwork;
class SandboxNativeNetwork;
class SandboxOfferwallNetwork;
class SandboxGamesService;

// The five sandbox ad networks and the games service of one world, behind the game's platform
// interfaces. It lives on an object of its own that survives scene loads, and takes its services out
// of the platform when that world ends.
class Sandbox {
public:
    static constexpr const char* kHostName = "SandboxServices";

    // Builds the services in `world` (their data in `dataDir`, fill draws from `seed`) and installs them.
    // With dataInMemoryOnly (another copy of the game holds the folder) nothing is written there.
    static Sandbox& install(carrot::World& world, const std::filesystem::path& dataDir, const SandboxSettings& settings,
                            uint64_t seed, bool dataInMemoryOnly = false);
    ~Sandbox();

    Core& core() { return *core_; }
    SandboxSettings& settings();
    SandboxBannerNetwork& banner() { return *banner_; }
    SandboxCachedAdNetwork& cached() { return *cached_; }
    SandboxVideoNetwork& video() { return *video_; }
    SandboxNativeNetwork& native() { return *native_; }
    SandboxOfferwallNetwork& offerwall() { return *offerwall_; }
    SandboxGamesService& games() { return *games_; }

    // The dump's "ads" list: every request and answer of the ad networks, in order.
    const carrot::Json& adsRecord() const;
    // The dump's "gamesService": sign-in, the stored leaderboards and achievements, its requests.
    carrot::Json gamesState() const;

private:
    Sandbox() = default;
    void uninstall();
    std::shared_ptr<Core> core_;
    std::shared_ptr<SandboxBannerNetwork> banner_;
    std::shared_ptr<SandboxCachedAdNetwork> cached_;
    std::shared_ptr<SandboxVideoNetwork> video_;
    std::shared_ptr<SandboxNativeNetwork> native_;
    std::shared_ptr<SandboxOfferwallNetwork> offerwall_;
    std::shared_ptr<SandboxGamesService> games_;
};

// False with a message when the --ads text cannot be read; touches nothing.
bool checkAdsSpec(const std::string& text, std::string& error);

// The files the sandbox keeps in the data folder (its settings, the games service's data).
std::vector<std::string> dataFileNames();

// The settings an app runs the sandbox with: the harness's defaults or, for the windowed game, the data
// folder's settings file (a bad file is said in the log and left out), then the --ads text on top.
// False with a message when the --ads text cannot be read.
bool sandboxSettingsFor(carrot::App& app, SandboxSettings& out, std::string& error);

// Installs the sandbox into the app with settings as above and adds the dump's "ads" and
// "gamesService" sections. False with a message when the --ads text cannot be read.
bool setupSandbox(carrot::App& app, std::string& error);

// Where a run played against a games server is recorded when --record does not say.
constexpr const char* kRunRecordingFile = "current-run.jsonl";

// Puts the games server of --games-server in the sandbox's games service's place.
void useGamesServer(carrot::App& app);

// The same with settings given (tests); returns the installed sandbox.
Sandbox& setupSandbox(carrot::App& app, const SandboxSettings& settings);

}  // namespace sdk
