#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Content.h"

namespace sdk {

// What a games-service client still owes its service: every score and achievement report from the
// moment it is made until the service has taken it, so that one refused (not signed in) or never sent
// (the game ended first) is delivered after the client's next sign-in, in a later launch as well. Per
// leaderboard only the best scores the board would keep are owed; per achievement the highest progress.
class PendingReports {
public:
    explicit PendingReports(size_t keptScores) : keptScores_(keptScores) {}

    void addScore(const std::string& leaderboardId, int64_t score);
    void addProgress(const std::string& achievementId, double progress);
    // Takes one owed report back out: false when it is no longer owed (delivered already, or outranked).
    bool takeScore(const std::string& leaderboardId, int64_t score);
    bool takeProgress(const std::string& achievementId, double progress);
    // Everything owed, taken out, in a fixed order (leaderboards and achievements by id).
    std::vector<std::pair<std::string, int64_t>> takeAllScores();
    std::vector<std::pair<std::string, double>> takeAllProgress();
    bool empty() const { return scores_.empty() && progress_.empty(); }

    // As kept in the client's data file: {"scores": {id: [score, ...]}, "achievements": {id: progress}}.
    carrot::Json toJson() const;
    // False (and `why`) for a value this class did not write; nothing is taken from it then.
    bool fromJson(const carrot::Json& j, std::string& why);

private:
    size_t keptScores_;
    std::map<std::string, std::vector<int64_t>> scores_;  // best first
    std::map<std::string, double> progress_;
};

}  // namespace sdk
