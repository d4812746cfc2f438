#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace board {

// The achievements this server grants, each known by the id the game was issued for it, its name, and
// the milestone (the game's preference key) whose first reaching in a verified run's replay grants it.
struct Achievement {
    std::string id, name, milestone;
};

class AchievementCatalogue {
public:
    static const std::vector<Achievement>& all();
    static const Achievement* byId(std::string_view id);          // null: not one of this server's
    static const Achievement* byMilestone(std::string_view key);  // null: no achievement for it
};

}  // namespace board
