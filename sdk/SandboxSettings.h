#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/FlushQueue.h"

namespace sdk {

// What a shown rewarded video ends in when it closes by itself.
enum class RewardEnd { Finish, Skip, Fail };

// The sandbox networks that a setting can be given for on its own ("video.fill=0").
enum class Net { Banner, Cached, Video, Native, Offerwall, Games, Count };
const char* netName(Net n);

// How the sandbox services behave. Written as the harness's --ads text, e.g.
//   fill=0.5,latency=0.3,reward=finish,autoclose=2,signin=fail,video.fill=0
// or, for the windowed game, as the same keys in the data folder's settings file.
struct SandboxSettings {
    double fill = 1.0;      // probability that a load fills
    double latency = 0.5;   // seconds a load (or a games-service answer) takes
    RewardEnd reward = RewardEnd::Finish;
    double autoclose = 0.0;  // seconds after which a shown test ad closes by itself; 0: never
    bool signIn = true;      // the games service accepts the player
    // How the games service's written file reaches the disk, off the game's thread: fsync unless a test holds it.
    carrot::FlushQueue::Sync diskFlush;
    std::optional<double> fillOf[static_cast<int>(Net::Count)];
    std::optional<double> latencyOf[static_cast<int>(Net::Count)];

    double fillFor(Net n) const { return fillOf[static_cast<int>(n)].value_or(fill); }
    double latencyFor(Net n) const { return latencyOf[static_cast<int>(n)].value_or(latency); }

    // The defaults of the harness (test ads close by themselves after 2 s) and of the windowed game
    // (they wait for their buttons).
    static SandboxSettings headlessDefaults();
    static SandboxSettings windowedDefaults();
};

// Applies the settings of a --ads text on top of `out`. False with a message naming the bad part.
bool parseAdsSpec(const std::string& text, SandboxSettings& out, std::string& error);

// Every setting as a --ads text that gives them back whatever the defaults it is applied to (a recording
// holds the settings its run was played with: the window's come from its defaults and its file).
std::string toAdsSpec(const SandboxSettings& s);

// The windowed game's settings file: a JSON object with the keys of the --ads text
// ({"fill": 0.5, "reward": "skip", "video.fill": 0}). A missing file changes nothing (true).
bool readSettingsFile(const std::filesystem::path& file, SandboxSettings& out, std::string& error);
constexpr const char* kSettingsFileName = "sandbox-ads.json";
constexpr size_t kMaxSettingsFileBytes = 64 * 1024;

}  // namespace sdk
