#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/platform/GamesService.h"
#include "sdk/GamesServerQueue.h"
#include "sdk/GamesServerScreens.h"
#include "sdk/HttpClient.h"

namespace sdk {

// The games service of a games server (carrot-board): signs the player in once (its token kept in the
// data folder, readable by the player alone, never logged), posts a score as the run's recording, which
// the server replays and scores itself, unlocks the achievements the server grants for a verified run, and
// shows the shared board and the server's achievements on its own screens. Every request goes on the HTTP
// client's thread; the answers come back in a later frame. A report is owed (kept in the data folder)
// until the server has settled it, and what is still owed goes again after the next sign-in.
class NetworkGamesService : public game::IGamesService, public std::enable_shared_from_this<NetworkGamesService> {
public:
    static constexpr const char* kTokenFile = "games-server.json";

    // `recording`: the run's recording so far, as --record writes it, closed at the current frame.
    // `writeData` false: another copy of the game holds the data folder; what is owed is kept in memory.
    NetworkGamesService(std::string server, std::filesystem::path dataDir, std::function<std::string()> recording,
                        bool writeData = true);

    void activate() override {}
    void authenticate(Completion done) override;
    void setGravityForPopups(int) override {}
    void reportScore(int64_t score, const std::string& leaderboardId, Completion done) override;
    void showLeaderboardUI(const std::string& leaderboardId) override;
    void showAchievementsUI() override;
    void reportProgress(const std::string& achievementId, double progress, Completion done) override;
    // The server's seed of the day (GET /v1/daily), asked for when first wanted and again once the device's day
    // has moved past the one heard (at most once a minute); none until the server has answered.
    std::optional<game::DaySeed> daySeed() override;

    // Where the service's own screens come up: the sandbox's screen layer.
    void showScreensWith(std::weak_ptr<Core> core) { screens_ = GamesServerScreens(std::move(core)); }

    HttpClient& http() { return http_; }
    bool signedIn() const { return !token_.empty(); }
    size_t undelivered() const { return queue_.runs().size(); }  // runs owed, on their way or kept
    size_t owedUnlocks() const { return queue_.unlocks().size(); }
    // Once a frame, on the game's thread: the answers that came in, then what they call for.
    void frameEnd();
    // The shared board as last read, as its screen shows it: the top and the player's own rank.
    const std::vector<std::string>& boardLines() const { return board_; }
    // The server's achievements as last read, as their screen shows them.
    const std::vector<std::string>& achievementLines() const { return achievements_; }

private:
    struct WaitingUnlock {
        std::string id;
        Completion done;
    };
    void submit(const std::string& recording, Completion done);
    void deliverOwed();
    void afterOwedRuns();
    // `proven`: a verified run that could have reached it has been sent; the server's no is final then.
    void unlock(const std::string& id, Completion done, bool proven);
    void readBoard();
    void readAchievements();
    void askForTheDay();
    std::string server_;
    std::filesystem::path tokenFile_;
    std::function<std::string()> recording_;
    std::string token_;
    GamesServerQueue queue_;
    int runsUnderWay_ = 0;
    bool owedUnlocksWaiting_ = false;
    std::vector<WaitingUnlock> needProof_;  // unlocks waiting for the run that reached them to be verified
    bool proofUnderWay_ = false;
    std::vector<std::string> board_, achievements_;
    std::optional<game::DaySeed> day_;
    bool askingForTheDay_ = false;
    std::chrono::steady_clock::time_point askedForTheDay_{};
    GamesServerScreens screens_{{}};
    HttpClient http_;
};

}  // namespace sdk
