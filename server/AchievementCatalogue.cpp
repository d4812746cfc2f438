#include "server/AchievementCatalogue.h"

namespace board {

const std::vector<Achievement>& AchievementCatalogue::all() {
    static const std::vector<Achievement> list = {
        {"CgkIcarrotlaneEAIQAQ", "First Points", "Milestone1"},   {"CgkIcarrotlaneEAIQAg", "1000 Points", "Milestone2"},
        {"CgkIcarrotlaneEAIQAw", "5000 Points", "Milestone3"},    {"CgkIcarrotlaneEAIQBA", "20000 Points", "Milestone4"},
        {"CgkIcarrotlaneEAIQBQ", "100 Carrots", "Milestone5"},    {"CgkIcarrotlaneEAIQBg", "500 Carrots", "Milestone6"},
        {"CgkIcarrotlaneEAIQBw", "Carrot Magnet", "Milestone7"},  {"CgkIcarrotlaneEAIQCA", "Shielded", "Milestone8"},
        {"CgkIcarrotlaneEAIQCQ", "Lift-off", "Milestone9"},       {"CgkIcarrotlaneEAIQCg", "Second Chance", "Milestone10"},
    };
    return list;
}

const Achievement* AchievementCatalogue::byId(std::string_view id) {
    for (const Achievement& a : all())
        if (a.id == id) return &a;
    return nullptr;
}

const Achievement* AchievementCatalogue::byMilestone(std::string_view key) {
    for (const Achievement& a : all())
        if (a.milestone == key) return &a;
    return nullptr;
}

}  // namespace board
