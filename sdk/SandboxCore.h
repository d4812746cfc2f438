#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Content.h"
#include "engine/core/Ref.h"
#include "sdk/SandboxSettings.h"

namespace carrot {
class World;
}

namespace sdk {

class SandboxHost;

// What every sandbox service shares: the settings, the fill draws, the clock, the record of requests
// and answers, and the host object whose scheduler delivers every answer.
class Core : public std::enable_shared_from_this<Core> {
public:
    Core(carrot::World& world, SandboxSettings settings, uint64_t seed, std::filesystem::path dataDir);

    const SandboxSettings& settings() const { return settings_; }
    SandboxSettings& settings() { return settings_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }
    bool dataInMemoryOnly = false;  // another copy of the game holds the data folder: write nothing there
    std::function<bool()> holdsDataFolder;  // asked before each write: false, and nothing is written from then on

    // One fill draw of the network's load.
    bool fills(Net n);
    double latency(Net n) const { return settings_.latencyFor(n); }
    double now() const;

    // Runs fn on the main thread from the engine's scheduler, `delay` seconds of game time from now
    // and never inside the caller. Dropped when the sandbox has gone with its world.
    void post(double delay, std::function<void()> fn);

    // The record: ad networks go to the dump's "ads" list, the games service to its own.
    void request(Net n, const std::string& ad, const std::string& what, carrot::Json extra = {});
    void answer(Net n, const std::string& ad, const std::string& what, carrot::Json extra = {});
    const carrot::Json& adsRecord() const { return ads_; }
    const carrot::Json& gamesRecord() const { return games_; }
    // A record holds at most `recordLimit` entries: past it, a run that polls for ads for hours keeps its
    // latest ones, after an entry that says how many earlier ones were left out. The harness, or a run
    // asked for a dump, keeps kMaxRecord; a window played with no dump to write keeps kPlayRecord.
    static constexpr size_t kMaxRecord = 100000;
    static constexpr size_t kPlayRecord = 1000;
    size_t recordLimit = kMaxRecord;

    // A serial number per kind of ad, so that the record tells apart one load from the next.
    std::string nextAd(const std::string& kind);

    // The object that test ads hang under; kept across scene loads. Null once the world has gone.
    carrot::Object* hostObject() const;
    carrot::World* world() const;
    void attachHost(SandboxHost& host);
    // Full-screen views stack in the order they were opened.
    int nextSortOrder() { return ++sortOrder_; }

    // Something that counts an impression once it has been on screen for a whole second.
    struct Watch {
        std::weak_ptr<void> alive;          // the ad; the watch ends with it
        std::function<bool()> visible;
        std::function<void()> impression;  // called once, from the scheduler
        float shown = 0.0f;
        bool done = false;
    };
    void watch(Watch w) { watches_.push_back(std::move(w)); }
    void tick(float dt);  // per frame, from the host
    static constexpr float kImpressionSeconds = 1.0f;

private:
    void add(carrot::Json& list, Net n, const std::string& ad, const char* side, const std::string& what,
             carrot::Json extra);
    carrot::World* world_;
    SandboxSettings settings_;
    std::mt19937_64 rng_;
    std::filesystem::path dataDir_;
    carrot::Ref<SandboxHost> host_;
    carrot::Json ads_ = carrot::Json::array();
    carrot::Json games_ = carrot::Json::array();
    std::vector<std::pair<std::string, int>> serials_;
    std::vector<Watch> watches_;
    int sortOrder_ = 30000;
};

// The component on the sandbox's own object: drives the impression watches and takes the services
// out of the platform when its world ends.
class SandboxHost : public carrot::Component {
public:
    std::shared_ptr<Core> core;
    std::function<void()> onGone;  // set by the sandbox
    void update() override;
    void onDestroy() override;
};

}  // namespace sdk
