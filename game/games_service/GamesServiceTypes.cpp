#include "engine/core/Registry.h"
#include "game/games_service/GamesServiceTypes.h"
#include "game/games_service/GPGManager.h"
#include "game/games_service/Milestones.h"

namespace game {

void registerGamesServiceTypes(carrot::Registry& r) {
    r.component<GPGManager>("GPGManager")
        .field("LeaderboardID", &GPGManager::LeaderboardID)
        .field("AchievementIDs", &GPGManager::AchievementIDs)
        .operation("ShowLeaderboard", &GPGManager::ShowLeaderboard)
        .operation("ShowAchievement", &GPGManager::ShowAchievement)
        .operation("UnlockAchievment01", &GPGManager::UnlockAchievment01)
        .operation("UnlockAchievment02", &GPGManager::UnlockAchievment02)
        .operation("UnlockAchievment03", &GPGManager::UnlockAchievment03)
        .operation("UnlockAchievment04", &GPGManager::UnlockAchievment04)
        .operation("UnlockAchievment05", &GPGManager::UnlockAchievment05)
        .operation("UnlockAchievment06", &GPGManager::UnlockAchievment06)
        .operation("UnlockAchievment07", &GPGManager::UnlockAchievment07)
        .operation("UnlockAchievment08", &GPGManager::UnlockAchievment08)
        .operation("UnlockAchievment09", &GPGManager::UnlockAchievment09)
        .operation("UnlockAchievment10", &GPGManager::UnlockAchievment10);
    // The element type of the milestones list registered below. Its operation is text that must
    // match a name registered above, spelling included; if the call returns false, the milestone
    // stays locked and is tried again at the next update.
    r.structure<Milestone>("Milestone")
        .field("stat", &Milestone::stat)
        .field("atLeast", &Milestone::atLeast)
        .field("operation", &Milestone::operation);
    r.component<Milestones>("Milestones").field("milestones", &Milestones::milestones);
}

}  // namespace game
