#include "game/games_service/GPGManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/games_service/GPGSids.h"
#include "game/platform/Platform.h"

namespace game {

using carrot::Log;

GPGManager* GPGManager::Instance() { return recordedInstance(); }

void GPGManager::awake() {
    if (claimInstance(LaterCopies::Destroyed)) GPGSids::load();
}

void GPGManager::start() {
    IGamesService* gs = Platform::gamesService();
    if (!gs) return;
    gs->activate();
    gs->authenticate([](bool ok) {
        IGamesService* service = Platform::gamesService();
        if (ok) {
            if (service) service->setGravityForPopups(IGamesService::kGravityBottom);
        } else {
            Log::write("Login Failed");
        }
    });
}

void GPGManager::postScore(int32_t score) {
    IGamesService* gs = Platform::gamesService();
    if (!gs) return;
    gs->reportScore(static_cast<int64_t>(score), LeaderboardID,
                    [](bool ok) { Log::write(ok ? "Score post Success" : "Score post Failed"); });
}

void GPGManager::ShowLeaderboard() {
    Log::write("learderboard");
    if (IGamesService* gs = Platform::gamesService()) gs->showLeaderboardUI(LeaderboardID);
}

void GPGManager::ShowAchievement() {
    Log::write("Achievements");
    if (IGamesService* gs = Platform::gamesService()) gs->showAchievementsUI();
}

void GPGManager::unlock(int number) {
    IGamesService* gs = Platform::gamesService();
    size_t index = static_cast<size_t>(number - 1);
    if (!gs || index >= AchievementIDs.size()) return;
    static constexpr const char* ordinals[] = {"1st", "2nd", "3rd", "4th", "5th"};
    gs->reportProgress(AchievementIDs[index], 100.0, [number](bool ok) {
        if (number <= 5) Log::write(std::string(ordinals[number - 1]) + " achievement " + (ok ? "Success" : "Failed"));
    });
}

}  // namespace game
