// The server's achievements are the game's: each milestone of the game scene unlocks, through the unlock
// operation it names, the id of the games-service manager's list that the server grants for it, under the
// name the game's own list gives it.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>

#include "game/shared/PrefKeys.h"
#include "server/AchievementCatalogue.h"

namespace {

using nlohmann::json;

json contentFile(const std::string& path) {
    std::ifstream in(std::string(CARROT_SOURCE_DIR) + "/content/" + path);
    return json::parse(in);
}

// The first component of `type` anywhere in a scene.
json component(const json& scene, const std::string& type) {
    json found;
    std::function<void(const json&)> walk = [&](const json& j) {
        if (!found.is_null()) return;
        if (j.is_object()) {
            if (j.value("type", "") == type) found = j;
            for (auto& [k, v] : j.items()) walk(v);
        } else if (j.is_array()) {
            for (auto& v : j) walk(v);
        }
    };
    walk(scene);
    return found;
}

TEST(AchievementCatalogue, GrantsTheGamesOwnAchievementsForTheirMilestones) {
    const json ids = component(contentFile("scenes/first.json"), "GPGManager")["AchievementIDs"];
    const json milestones = component(contentFile("scenes/game.json"), "Milestones")["milestones"];
    const json names = contentFile("settings/sandbox-games-service.json")["achievements"];
    ASSERT_TRUE(ids.is_array() && milestones.is_array());
    ASSERT_EQ(board::AchievementCatalogue::all().size(), milestones.size());
    std::set<std::string> seen;
    for (size_t i = 0; i < milestones.size(); ++i) {
        const std::string op = milestones[i]["operation"];
        ASSERT_EQ(op.rfind("UnlockAchievment", 0), 0u) << op;
        const size_t entry = std::stoul(op.substr(16)) - 1;
        ASSERT_LT(entry, ids.size()) << op;
        const board::Achievement* a = board::AchievementCatalogue::byMilestone(game::PrefKeys::milestone(i));
        ASSERT_NE(a, nullptr) << game::PrefKeys::milestone(i);
        EXPECT_EQ(a->id, ids[entry]) << op;
        EXPECT_EQ(a->name, names.value(a->id, "")) << a->id;
        EXPECT_EQ(board::AchievementCatalogue::byId(a->id), a);
        EXPECT_TRUE(seen.insert(a->id).second) << a->id << " twice";
    }
    EXPECT_EQ(board::AchievementCatalogue::byId("Milestone1"), nullptr);
}

}  // namespace
