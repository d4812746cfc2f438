#include "game/games_service/GPGSids.h"

#include "engine/core/Content.h"

namespace game {

std::string GPGSids::leaderboard_tulmo_run_tulmo_run;

void GPGSids::load() {
    carrot::Json j = carrot::Content::readJson("settings/GPGSids.json");
    leaderboard_tulmo_run_tulmo_run = j.value("leaderboard_tulmo_run_tulmo_run", std::string());
}

}  // namespace game
