#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/SingletonComponent.h"

namespace game {

// Signs the player in to the games service at start; posts scores, opens the service's screens and
// unlocks up to ten achievements.
class GPGManager : public carrot::SingletonComponent<GPGManager> {
public:
    std::string LeaderboardID;
    std::vector<std::string> AchievementIDs;

    static GPGManager* Instance();

    void postScore(int32_t score);
    void ShowLeaderboard();
    void ShowAchievement();
    void UnlockAchievment01() { unlock(1); }
    void UnlockAchievment02() { unlock(2); }
    void UnlockAchievment03() { unlock(3); }
    void UnlockAchievment04() { unlock(4); }
    void UnlockAchievment05() { unlock(5); }
    void UnlockAchievment06() { unlock(6); }
    void UnlockAchievment07() { unlock(7); }
    void UnlockAchievment08() { unlock(8); }
    void UnlockAchievment09() { unlock(9); }
    void UnlockAchievment10() { unlock(10); }

    void awake() override;
    void start() override;

private:
    void unlock(int number);
};

}  // namespace game
