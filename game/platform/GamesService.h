#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "game/platform/DaySeed.h"

namespace game {

// The platform's games service: sign-in, leaderboards and achievements.
class IGamesService {
public:
    using Completion = std::function<void(bool success)>;
    static constexpr int kGravityBottom = 80;

    virtual ~IGamesService() = default;
    virtual void activate() = 0;  // as the game's active social platform
    virtual void authenticate(Completion done) = 0;
    virtual void setGravityForPopups(int gravity) = 0;
    virtual void reportScore(int64_t score, const std::string& leaderboardId, Completion done) = 0;
    virtual void showLeaderboardUI(const std::string& leaderboardId) = 0;
    virtual void showAchievementsUI() = 0;
    virtual void reportProgress(const std::string& achievementId, double progress, Completion done) = 0;
    // The day's seed as the service last heard it; none while it is not known. Asking never waits: a
    // service that must fetch it starts doing so and answers in a later frame.
    virtual std::optional<DaySeed> daySeed() { return std::nullopt; }
};

}  // namespace game
