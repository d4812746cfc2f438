#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Content.h"
#include "engine/core/FlushQueue.h"
#include "game/platform/GamesService.h"
#include "sdk/PendingReports.h"

namespace sdk {

class Core;

// The games service in test mode: signs the player in (or refuses, as the settings say), keeps each
// leaderboard's best scores and the achievements' progress in the data folder, and shows them on its
// own screens. Scores and progress are refused while the player is not signed in; like a platform's own
// client it keeps every report until the service has taken it (in the same file) and delivers what is
// still owed after its next sign-in, in this launch or a later one. Like a real service it knows its
// achievements by name (its list in the content, kAchievementNames), and shows those names.
class SandboxGamesService : public game::IGamesService, public std::enable_shared_from_this<SandboxGamesService> {
public:
    static constexpr const char* kFileName = "games-service.json";
    static constexpr size_t kMaxFileBytes = 16 * 1024 * 1024;
    static constexpr const char* kPlayer = "Sandbox Player";
    static constexpr const char* kAchievementNames = "settings/sandbox-games-service.json";
    static constexpr size_t kKeptScores = 10;  // per leaderboard, best first
    // What a stored file may hold (more is not this service's writing): entries of each list.
    static constexpr size_t kMaxEntries = 10000;
    // A screen shows as many lines as fit it unshrunk; the last of them then says how many more there are.
    static constexpr size_t kShownLines = 10;
    static constexpr size_t kShownIdBytes = 48;  // an achievement's id as a line shows it, at most
    static constexpr float kPopupSeconds = 2.0f;
    static constexpr int kGravityTop = 48;
    // Until the game says where, notices show at the bottom edge, where it will ask for them: the greeting
    // at sign-in then lies under the start screen's buttons, not over its title.
    static constexpr int kDefaultGravity = game::IGamesService::kGravityBottom;
    static constexpr float kPopupHeight = 36.0f;  // reference pixels: under the lowest button of a screen

    explicit SandboxGamesService(std::shared_ptr<Core> core);
    ~SandboxGamesService() override;  // the last change reaches the disk first

    void activate() override;
    void authenticate(Completion done) override;
    void setGravityForPopups(int gravity) override;
    void reportScore(int64_t score, const std::string& leaderboardId, Completion done) override;
    void showLeaderboardUI(const std::string& leaderboardId) override;
    void showAchievementsUI() override;
    void reportProgress(const std::string& achievementId, double progress, Completion done) override;
    // Offline, a day's seed of its own, from the device's date: the daily run plays here too, on a road
    // no board shares.
    std::optional<game::DaySeed> daySeed() override;
    static uint64_t localDaySeed(const std::string& date);

    bool signedIn() const { return signedIn_; }
    std::vector<int64_t> scores(const std::string& leaderboardId) const;
    double progress(const std::string& achievementId) const;  // 0 when never reported
    bool unlocked(const std::string& achievementId) const;
    // The name the service lists an achievement under; empty for an id it does not list.
    std::string achievementName(const std::string& achievementId) const;
    carrot::Json state() const;  // for the dump
    // Returns once every change so far is on the disk (going to the background); never in play.
    void flush();

    // The text of the two screens, one line each.
    std::vector<std::string> leaderboardLines(const std::string& leaderboardId) const;
    std::vector<std::string> achievementLines() const;

private:
    void load();
    void storeScore(const std::string& leaderboardId, int64_t score);
    bool storeProgress(const std::string& achievementId, double progress);  // true when it newly unlocks it
    void deliverPending();
    std::string unlockNotice(const std::string& achievementId) const;
    const std::map<std::string, std::string>& names() const;
    bool save();
    void popup(const std::string& text);
    void screen(const std::string& title, const std::string& what, std::vector<std::string> lines);

    std::shared_ptr<Core> core_;
    bool signedIn_ = false;
    bool active_ = false;
    int gravity_ = kDefaultGravity;
    carrot::Json data_;
    PendingReports pending_{kKeptScores};
    mutable std::optional<std::map<std::string, std::string>> names_;  // achievement id -> name
    bool saveFailed_ = false;
    bool readOnly_ = false;
    std::unique_ptr<carrot::FlushQueue> flushes_;  // a score never waits for the disk in the frame that reports it
};

}  // namespace sdk
