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
#include "sdk/HttpClient.h"

namespace sdk {

// The games service of a games server (carrot-board): signs the player in once (its token kept in the
// data folder, readable by the player alone, never logged), posts a score as the run's recording, which
// the server replays and scores itself, and reads the shared board. Every request goes on the HTTP
// client's thread; the answers come back in a later frame. A report the server could not be reached for
// is kept and sent again after the next sign-in.
class NetworkGamesService : public game::IGamesService, public std::enable_shared_from_this<NetworkGamesService> {
public:
    static constexpr const char* kTokenFile = "games-server.json";

    // `recording`: the run's recording so far, as --record writes it, closed at the current frame.
    NetworkGamesService(std::string server, std::filesystem::path dataDir, std::function<std::string()> recording);

    void activate() override {}
    void authenticate(Completion done) override;
    void setGravityForPopups(int) override {}
    void reportScore(int64_t score, const std::string& leaderboardId, Completion done) override;
    void showLeaderboardUI(const std::string& leaderboardId) override;
    void showAchievementsUI() override;
    void reportProgress(const std::string& achievementId, double progress, Completion done) override;
    // The server's seed of the day (GET /v1/daily), asked for at sign-in and again once the device's day
    // has moved past the one heard (at most once a minute); none until the server has answered.
    std::optional<game::DaySeed> daySeed() override;

    HttpClient& http() { return http_; }
    bool signedIn() const { return !token_.empty(); }
    size_t undelivered() const { return undelivered_.size(); }
    // The shared board as last read: one line an entry ("1. name 1234"), and the player's own rank.
    const std::vector<std::string>& boardLines() const { return board_; }

private:
    void submit(const std::string& recording, Completion done);
    void readBoard();
    void askForTheDay();
    std::string server_;
    std::filesystem::path tokenFile_;
    std::function<std::string()> recording_;
    std::string token_;
    std::vector<std::string> undelivered_;  // recordings the server could not be reached for
    std::vector<std::string> board_;
    std::optional<game::DaySeed> day_;
    bool askingForTheDay_ = false;
    std::chrono::steady_clock::time_point askedForTheDay_{};
    HttpClient http_;
};

}  // namespace sdk
