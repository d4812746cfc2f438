#include "sdk/PendingReports.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/Excerpt.h"

namespace sdk {

using carrot::Json;

void PendingReports::addScore(const std::string& leaderboardId, int64_t score) {
    std::vector<int64_t>& list = scores_[leaderboardId];
    list.insert(std::upper_bound(list.begin(), list.end(), score, std::greater<>()), score);
    if (list.size() > keptScores_) list.resize(keptScores_);  // the board would drop the rest anyway
    if (list.empty()) scores_.erase(leaderboardId);
}

void PendingReports::addProgress(const std::string& achievementId, double progress) {
    auto [it, fresh] = progress_.emplace(achievementId, progress);
    if (!fresh) it->second = std::max(it->second, progress);
}

bool PendingReports::takeScore(const std::string& leaderboardId, int64_t score) {
    auto it = scores_.find(leaderboardId);
    if (it == scores_.end()) return false;
    auto at = std::find(it->second.begin(), it->second.end(), score);
    if (at == it->second.end()) return false;
    it->second.erase(at);
    if (it->second.empty()) scores_.erase(it);
    return true;
}

bool PendingReports::takeProgress(const std::string& achievementId, double progress) {
    auto it = progress_.find(achievementId);
    // A higher progress owed since stays owed; this report's own is delivered with it.
    if (it == progress_.end() || it->second > progress) return false;
    progress_.erase(it);
    return true;
}

std::vector<std::pair<std::string, int64_t>> PendingReports::takeAllScores() {
    std::vector<std::pair<std::string, int64_t>> out;
    for (auto& [id, list] : scores_)
        for (int64_t s : list) out.emplace_back(id, s);
    scores_.clear();
    return out;
}

std::vector<std::pair<std::string, double>> PendingReports::takeAllProgress() {
    std::vector<std::pair<std::string, double>> out(progress_.begin(), progress_.end());
    progress_.clear();
    return out;
}

Json PendingReports::toJson() const {
    Json scores = Json::object(), achievements = Json::object();
    for (auto& [id, list] : scores_) scores[id] = list;
    for (auto& [id, p] : progress_) achievements[id] = p;
    return Json{{"scores", scores}, {"achievements", achievements}};
}

bool PendingReports::fromJson(const Json& j, std::string& why) {
    if (!j.is_object() || !j.contains("scores") || !j["scores"].is_object() || !j.contains("achievements") ||
        !j["achievements"].is_object()) {
        why = "the reports still to send are not a table of scores and achievements";
        return false;
    }
    PendingReports read(keptScores_);
    for (auto& [id, list] : j["scores"].items()) {
        if (!list.is_array()) {
            why = "the scores still to send to '" + carrot::excerpt(id) + "' are not a list";
            return false;
        }
        for (auto& s : list) {
            if (!s.is_number_integer()) {
                why = "a score still to send to '" + carrot::excerpt(id) + "' is broken";
                return false;
            }
            read.addScore(id, s.get<int64_t>());
        }
    }
    for (auto& [id, p] : j["achievements"].items()) {
        if (!p.is_number() || !std::isfinite(p.get<double>()) || p.get<double>() < 0.0) {
            why = "the progress still to send for '" + carrot::excerpt(id) + "' is broken";
            return false;
        }
        read.addProgress(id, p.get<double>());
    }
    *this = std::move(read);
    return true;
}

}  // namespace sdk
