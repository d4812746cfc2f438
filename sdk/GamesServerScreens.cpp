#include "sdk/GamesServerScreens.h"

#include <algorithm>

#include "sdk/SandboxCore.h"
#include "sdk/TestAdView.h"

namespace sdk {

using carrot::Json;

namespace {

constexpr glm::vec4 kColor{0.1f, 0.55f, 0.5f, 1.0f};
constexpr size_t kNameCharacters = 16;         // a player's, the server's own limit
constexpr size_t kAchievementCharacters = 32;  // an achievement's

// A name as a line shows it: the server checks names, but what reaches the screen is still kept to
// printable characters and to a length the line holds.
std::string shownName(const std::string& name, size_t most = kNameCharacters) {
    std::string out;
    size_t characters = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c < 0x20 || c == 0x7f) continue;
        if ((c & 0xC0) != 0x80 && ++characters > most) return out + "...";
        out += static_cast<char>(c);
    }
    return out;
}

std::string line(const GamesServerScreens::Entry& e) {
    return std::to_string(e.rank) + ".  " + shownName(e.name) + "   " + std::to_string(e.score) + (e.me ? "  (you)" : "");
}

}  // namespace

void GamesServerScreens::show(Screen s) {
    auto core = core_.lock();
    if (!core) return;
    if (TestAdView* old = screens_[static_cast<int>(s)].get()) old->dismiss();
    const bool board = s == Screen::Leaderboard;
    FullScreenSpec spec = interstitialSpec(core->settings(), board ? "Leaderboard" : "Achievements",
                                           board ? "games server: all time" : "games server", kColor);
    spec.lines = {kLoading};
    spec.clickable = false;
    TestAdView* v = showFullScreen(*core, spec);
    screens_[static_cast<int>(s)] = carrot::Ref<TestAdView>(v);
}

void GamesServerScreens::update(Screen s, const std::vector<std::string>& lines) {
    if (TestAdView* v = screens_[static_cast<int>(s)].get(); v && !v->ended()) v->setLines(lines);
}

bool GamesServerScreens::up(Screen s) const {
    TestAdView* v = screens_[static_cast<int>(s)].get();
    return v && !v->ended();
}

std::optional<std::vector<GamesServerScreens::Entry>> GamesServerScreens::entriesOf(const Json& answer) {
    if (!answer.is_object() || !answer.contains("entries") || !answer["entries"].is_array()) return std::nullopt;
    std::vector<Entry> out;
    for (const Json& e : answer["entries"]) {
        if (!e.is_object() || !e.contains("rank") || !e["rank"].is_number_integer() || !e.contains("score") ||
            !e["score"].is_number_integer() || !e.contains("name") || !e["name"].is_string())
            return std::nullopt;
        out.push_back({e["rank"].get<int64_t>(), e["name"].get<std::string>(), e["score"].get<int64_t>(),
                       e.value("me", false)});
    }
    return out;
}

std::optional<std::vector<GamesServerScreens::Achievement>> GamesServerScreens::achievementsOf(const Json& answer) {
    if (!answer.is_object() || !answer.contains("achievements") || !answer["achievements"].is_array()) return std::nullopt;
    std::vector<Achievement> out;
    for (const Json& a : answer["achievements"]) {
        if (!a.is_object() || !a.contains("id") || !a["id"].is_string() || !a.contains("name") || !a["name"].is_string() ||
            !a.contains("unlocked") || !a["unlocked"].is_boolean())
            return std::nullopt;
        out.push_back({a["id"].get<std::string>(), a["name"].get<std::string>(), a["unlocked"].get<bool>()});
    }
    return out;
}

std::vector<std::string> GamesServerScreens::boardLines(const std::vector<Entry>& top,
                                                        const std::optional<std::vector<Entry>>& around) {
    std::vector<std::string> lines;
    const auto me = around ? std::find_if(around->begin(), around->end(), [](const Entry& e) { return e.me; })
                           : std::vector<Entry>::const_iterator();
    const bool ranked = around && me != around->end();
    if (!ranked || me->rank <= static_cast<int64_t>(std::min(top.size(), kShownLines))) {
        // The player is among the top, or has no place to show: the top alone, with one line for why.
        const size_t room = ranked ? kShownLines : kShownLines - 1;
        for (size_t i = 0; i < top.size() && i < room; ++i) {
            Entry e = top[i];
            e.me = ranked && e.rank == me->rank && e.name == me->name;
            lines.push_back(line(e));
        }
        if (top.empty() && !ranked) lines.push_back("No scores yet");
        if (!around) lines.push_back("Sign in to see your rank");
        else if (!ranked && !top.empty()) lines.push_back("No score of yours yet");
        return lines;
    }
    // Further down: the head of the board, a gap, then the player's place with its neighbours.
    const size_t head = std::min(top.size(), kTopBeforeRank);
    for (size_t i = 0; i < head; ++i) lines.push_back(line(top[i]));
    const int64_t lastShown = head ? top[head - 1].rank : 0;
    std::vector<Entry> near;
    for (auto it = around->begin(); it != around->end(); ++it)
        if (it->rank > lastShown && std::abs(std::distance(me, it)) <= static_cast<std::ptrdiff_t>(kAround)) near.push_back(*it);
    if (!near.empty() && near.front().rank > lastShown + 1) lines.push_back("...");
    for (const Entry& e : near) lines.push_back(line(e));
    return lines;
}

std::vector<std::string> GamesServerScreens::achievementLines(const std::vector<Achievement>& list) {
    std::vector<std::string> lines;
    for (const Achievement& a : list)
        lines.push_back((a.unlocked ? "Unlocked   " : "Locked   ") + shownName(a.name.empty() ? a.id : a.name, kAchievementCharacters));
    if (lines.empty()) lines.push_back("No achievements");
    return lines;
}

}  // namespace sdk
