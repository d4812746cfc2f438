#pragma once
#include <string>

namespace game {

// Identifiers issued by the games service. They are settings, read from "settings/GPGSids.json" of the
// content data by load().
struct GPGSids {
    static std::string leaderboard_tulmo_run_tulmo_run;
    static void load();
};

}  // namespace game
