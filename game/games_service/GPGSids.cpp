/*
 * Loads the leaderboard identifier from the settings file. A root that is not an object, a missing
 * key or a value that is not text throws ContentError before the stored identifier is changed.
 */
#include "game/games_service/GPGSids.h"

#include "engine/core/Content.h"

namespace game {

std::string GPGSids::leaderboard_tulmo_run_tulmo_run;

void GPGSids::load() {
    const char* file = "settings/GPGSids.json";
    carrot::Json j = carrot::Content::readJson(file);
    auto it = j.is_object() ? j.find("leaderboard_tulmo_run_tulmo_run") : j.end();
    if (!j.is_object() || it == j.end() || !it->is_string())
        throw carrot::ContentError(file, "", "leaderboard_tulmo_run_tulmo_run", "expected a text");
    leaderboard_tulmo_run_tulmo_run = it->get<std::string>();
}

}  // namespace game
