#include "sdk/SandboxGamesService.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/Content.h"
#include "engine/core/BoundedFile.h"
#include "engine/core/Excerpt.h"
#include "engine/core/JsonError.h"
#include "sdk/SandboxCore.h"
#include "sdk/TestAdView.h"

namespace sdk {

using carrot::Json;

namespace {
constexpr glm::vec4 kColor{0.1f, 0.55f, 0.5f, 1.0f};

// Both tables must be there even when empty: the const readers index them with operator[], which
// can't add a missing key.
Json emptyData() { return Json{{"leaderboards", Json::object()}, {"achievements", Json::object()}}; }

// The stored data as this service writes it; anything else is not ours to guess at.
bool wellFormed(const Json& j, std::string& why) {
    if (!j.is_object() || !j.contains("leaderboards") || !j.contains("achievements") || !j["leaderboards"].is_object() ||
        !j["achievements"].is_object()) {
        why = "not a table of leaderboards and achievements";
        return false;
    }
    const size_t most = SandboxGamesService::kMaxEntries;
    bool tooMany = j["leaderboards"].size() > most || j["achievements"].size() > most;
    for (auto& [id, list] : j["leaderboards"].items()) tooMany = tooMany || (list.is_array() && list.size() > most);
    if (tooMany) {
        why = "more than " + std::to_string(most) + " entries in a list";
        return false;
    }
    for (auto& [id, list] : j["leaderboards"].items()) {
        if (!list.is_array()) {
            why = "leaderboard '" + carrot::excerpt(id) + "' is not a list";
            return false;
        }
        for (auto& e : list)
            if (!e.is_object() || !e.contains("score") || !e["score"].is_number_integer() || !e.contains("player") ||
                !e["player"].is_string()) {
                why = "a score of leaderboard '" + carrot::excerpt(id) + "' is broken";
                return false;
            }
    }
    for (auto& [id, a] : j["achievements"].items())
        if (!a.is_object() || !a.contains("progress") || !a["progress"].is_number() || !a.contains("unlocked") ||
            !a["unlocked"].is_boolean()) {
            why = "achievement '" + carrot::excerpt(id) + "' is broken";
            return false;
        }
    if (j.contains("pending")) {
        PendingReports check(SandboxGamesService::kKeptScores);
        if (!check.fromJson(j["pending"], why)) return false;
    }
    return true;
}

// An id as a line shows it: its first bytes, cut where a character ends, and "..." for the rest.
std::string shownId(const std::string& id) {
    if (id.size() <= SandboxGamesService::kShownIdBytes) return id;
    size_t cut = SandboxGamesService::kShownIdBytes;
    while (cut > 0 && (static_cast<unsigned char>(id[cut]) & 0xC0) == 0x80) --cut;
    return id.substr(0, cut) + "...";
}

// Rounds to one decimal: 33.333 becomes 333.33, then 333, and prints as "33.3 %". A whole value
// such as 50.0 prints as "50 %", as the stream drops trailing zeros.
std::string percent(double p) {
    std::ostringstream s;
    s << std::round(p * 10.0) / 10.0 << " %";
    return s.str();
}
}  // namespace

// The parameter is moved away by the first initializer, so the flush queue is built from the
// member core_, which is declared first and therefore ready by then. Keep that order in the
// header.
SandboxGamesService::SandboxGamesService(std::shared_ptr<Core> core)
    : core_(std::move(core)),
      flushes_(std::make_unique<carrot::FlushQueue>(core_->dataDir() / kFileName, core_->settings().diskFlush)) {
    load();
}

// flushes_ is declared last and so destroyed first, while the other members still exist.
SandboxGamesService::~SandboxGamesService() = default;

// Read when first needed, as the service's screens are: a content folder without the list names none.
const std::map<std::string, std::string>& SandboxGamesService::names() const {
    if (names_) return *names_;
    // Filled in before the file is looked for, so a missing list is remembered as an empty table
    // and not looked for again on every call.
    names_.emplace();
    std::error_code ec;
    if (!std::filesystem::exists(carrot::Content::root() / kAchievementNames, ec)) return *names_;
    const Json j = carrot::Content::readJson(kAchievementNames);
    // Anything but an object gives end(), so the single test below covers both a wrong top level
    // and a missing "achievements" key.
    const auto list = j.is_object() ? j.find("achievements") : j.end();
    if (list == j.end() || !list->is_object())
        throw carrot::ContentError(kAchievementNames, "", "achievements", "expected a table of achievement ids and names");
    for (auto& [id, name] : list->items()) {
        if (!name.is_string() || name.get<std::string>().empty())
            throw carrot::ContentError(kAchievementNames, "", "achievements." + id, "expected a name");
        (*names_)[id] = name.get<std::string>();
    }
    return *names_;
}

// An unknown id gives an empty string and not the id, which leaves the fallback to the caller: the
// unlock popup leaves the name out, while achievementLines() shows the id.
std::string SandboxGamesService::achievementName(const std::string& achievementId) const {
    const auto& all = names();
    auto it = all.find(achievementId);
    return it == all.end() ? std::string() : it->second;
}

void SandboxGamesService::load() {
    data_ = emptyData();
    std::filesystem::path file = core_->dataDir() / kFileName;
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) return;
    std::string why, text;
    if (carrot::readBoundedFile(file, kMaxFileBytes, text, why)) {
        auto j = carrot::parseJson(text, carrot::kMaxDataJsonDepth, why);
        if (!j) {
            why = "not JSON" + why;
        } else if (wellFormed(*j, why)) {
            data_ = std::move(*j);
            if (auto p = data_.find("pending"); p != data_.end()) {
                pending_.fromJson(*p, why);
                data_.erase(p);
            }
            return;
        }
    }
    if (core_->dataInMemoryOnly) {
        // Another copy of the game owns the folder: its file is not ours to move.
        carrot::Log::write("games service data " + file.string() + " could not be read (" + why +
                           "); left it untouched, this run keeps its data in memory");
        return;
    }
    std::string error;
    if (auto aside = carrot::keepAside(file, error)) {
        carrot::Log::write("games service data " + file.string() + " could not be read (" + why + "); kept it as " +
                           aside->string() + " and started afresh");
    } else {
        readOnly_ = true;  // never overwrite what could not be moved aside
        carrot::Log::write("games service data " + file.string() + " could not be read (" + why +
                           ") nor moved aside (" + error + "); left it untouched, this run keeps its data in memory");
    }
}

bool SandboxGamesService::save() {
    if (!core_->dataInMemoryOnly && core_->holdsDataFolder && !core_->holdsDataFolder()) core_->dataInMemoryOnly = true;
    if (core_->dataInMemoryOnly) return true;  // kept in memory, as this copy of the game keeps everything
    if (readOnly_) return false;
    std::string error;
    std::filesystem::path file = core_->dataDir() / kFileName;
    Json out = data_;
    out["pending"] = pending_.toJson();
    if (carrot::writeFileAtomically(file, out.dump(2) + "\n", error, flushes_.get())) {
        saveFailed_ = false;
        return true;
    }
    if (!saveFailed_) carrot::Log::write("games service data " + file.string() + " could not be written: " + error);
    saveFailed_ = true;  // said once; every later change tries again
    return false;
}

void SandboxGamesService::flush() { flushes_->flush(); }

uint64_t SandboxGamesService::localDaySeed(const std::string& date) {
    uint64_t h = 14695981039346656037ull;  // FNV-1a
    for (unsigned char c : "sandbox daily " + date) h = (h ^ c) * 1099511628211ull;
    return h & 0x7fffffffu;  // as small as a server's day seed
}

std::optional<game::DaySeed> SandboxGamesService::daySeed() {
    const std::string today = game::DaySeed::utcDate(std::time(nullptr));
    return game::DaySeed{today, localDaySeed(today)};
}

void SandboxGamesService::activate() {
    core_->request(Net::Games, "", "activate");
    active_ = true;
}

void SandboxGamesService::authenticate(Completion done) {
    core_->request(Net::Games, "", "authenticate");
    core_->post(core_->latency(Net::Games), [w = weak_from_this(), done] {
        auto self = w.lock();
        if (!self) return;
        self->signedIn_ = self->core_->settings().signIn;
        self->core_->answer(Net::Games, "", self->signedIn_ ? "signed in" : "sign-in failed",
                            self->signedIn_ ? Json{{"player", kPlayer}} : Json{{"error", "the player was not signed in"}});
        if (self->signedIn_) {
            self->popup(std::string("Signed in as ") + kPlayer);
            self->deliverPending();
        }
        if (done) done(self->signedIn_);
    });
}

// Stored at once, with no posted answer. popup() reads the value when it puts up a notice, so a
// change applies from the next notice on.
void SandboxGamesService::setGravityForPopups(int gravity) {
    core_->request(Net::Games, "", "popup gravity", {{"gravity", gravity}});
    gravity_ = gravity;
}

void SandboxGamesService::storeScore(const std::string& leaderboardId, int64_t score) {
    Json& list = data_["leaderboards"][leaderboardId];
    if (!list.is_array()) list = Json::array();
    list.push_back(Json{{"player", kPlayer}, {"score", score}});
    std::stable_sort(list.begin(), list.end(),
                     [](const Json& a, const Json& b) { return a["score"].get<int64_t>() > b["score"].get<int64_t>(); });
    if (list.size() > kKeptScores) list.erase(list.begin() + kKeptScores, list.end());
}

bool SandboxGamesService::storeProgress(const std::string& achievementId, double progress) {
    Json& a = data_["achievements"][achievementId];
    if (!a.is_object()) a = Json{{"progress", 0.0}, {"unlocked", false}};
    double p = std::max(a["progress"].get<double>(), std::min(progress, 100.0));
    bool was = a["unlocked"].get<bool>();
    a["progress"] = p;
    a["unlocked"] = was || p >= 100.0;
    return !was && p >= 100.0;
}

void SandboxGamesService::reportScore(int64_t score, const std::string& leaderboardId, Completion done) {
    core_->request(Net::Games, "", "report score", {{"leaderboard", leaderboardId}, {"score", score}});
    if (!leaderboardId.empty()) {
        pending_.addScore(leaderboardId, score);  // owed from now on, should the game end before the answer
        save();
    }
    core_->post(core_->latency(Net::Games), [w = weak_from_this(), score, leaderboardId, done] {
        auto self = w.lock();
        if (!self) return;
        bool ok = false;
        std::string error;
        if (leaderboardId.empty()) {
            error = "no such leaderboard";
        } else if (!self->signedIn_) {
            error = "not signed in; kept until the next sign-in";
        } else {
            // Delivered already when a sign-in came first.
            if (self->pending_.takeScore(leaderboardId, score)) self->storeScore(leaderboardId, score);
            ok = self->save();
            if (!ok) error = "could not be stored";
        }
        self->core_->answer(Net::Games, "", ok ? "score posted" : "score refused",
                            ok ? Json{{"leaderboard", leaderboardId}, {"score", score}} : Json{{"error", error}});
        if (done) done(ok);
    });
}

void SandboxGamesService::reportProgress(const std::string& achievementId, double progress, Completion done) {
    core_->request(Net::Games, "", "report progress", {{"achievement", achievementId}, {"progress", std::isfinite(progress) ? Json(progress) : Json(nullptr)}});
    const bool wellFormedReport = !achievementId.empty() && std::isfinite(progress) && progress >= 0.0;
    if (wellFormedReport) {
        pending_.addProgress(achievementId, progress);
        save();
    }
    core_->post(core_->latency(Net::Games), [w = weak_from_this(), achievementId, progress, wellFormedReport, done] {
        auto self = w.lock();
        if (!self) return;
        bool ok = false;
        bool newlyUnlocked = false;
        std::string error;
        if (achievementId.empty()) {
            error = "no such achievement";
        } else if (!wellFormedReport) {
            error = "progress must be a percentage";
        } else if (!self->signedIn_) {
            error = "not signed in; kept until the next sign-in";
        } else {
            if (self->pending_.takeProgress(achievementId, progress)) newlyUnlocked = self->storeProgress(achievementId, progress);
            ok = self->save();
            if (!ok) error = "could not be stored";
        }
        self->core_->answer(Net::Games, "", ok ? "progress stored" : "progress refused",
                            ok ? Json{{"achievement", achievementId}, {"unlocked", self->unlocked(achievementId)}}
                               : Json{{"error", error}});
        if (ok && newlyUnlocked) self->popup(self->unlockNotice(achievementId));
        if (done) done(ok);
    });
}

void SandboxGamesService::deliverPending() {
    if (pending_.empty()) return;
    std::vector<std::string> unlockedNow;
    for (auto& [id, score] : pending_.takeAllScores()) {
        storeScore(id, score);
        core_->answer(Net::Games, "", "kept score posted", {{"leaderboard", id}, {"score", score}});
    }
    for (auto& [id, progress] : pending_.takeAllProgress()) {
        if (storeProgress(id, progress)) unlockedNow.push_back(id);
        core_->answer(Net::Games, "", "kept progress stored", {{"achievement", id}, {"unlocked", unlocked(id)}});
    }
    save();
    if (unlockedNow.empty()) return;
    // After the greeting has gone, not over it.
    const std::string notice = unlockedNow.size() == 1 ? unlockNotice(unlockedNow[0])
                                                       : std::to_string(unlockedNow.size()) + " achievements unlocked";
    core_->post(kPopupSeconds, [w = weak_from_this(), notice] {
        if (auto self = w.lock()) self->popup(notice);
    });
}

std::string SandboxGamesService::unlockNotice(const std::string& achievementId) const {
    // An id means nothing to the player: the name, or the news alone for an id the list lacks.
    const std::string name = achievementName(achievementId);
    return name.empty() ? std::string("Achievement unlocked") : "Achievement unlocked: " + name;
}

// Looks the board up with find(), so an unknown id gives an empty list. The order is the stored
// one, best first as reportScore() leaves it.
std::vector<int64_t> SandboxGamesService::scores(const std::string& leaderboardId) const {
    std::vector<int64_t> out;
    auto& boards = data_["leaderboards"];
    if (auto it = boards.find(leaderboardId); it != boards.end())
        for (auto& e : *it) out.push_back(e["score"].get<int64_t>());
    return out;
}

double SandboxGamesService::progress(const std::string& achievementId) const {
    auto& all = data_["achievements"];
    auto it = all.find(achievementId);
    return it == all.end() ? 0.0 : (*it)["progress"].get<double>();
}

bool SandboxGamesService::unlocked(const std::string& achievementId) const {
    auto& all = data_["achievements"];
    auto it = all.find(achievementId);
    return it != all.end() && (*it)["unlocked"].get<bool>();
}

Json SandboxGamesService::state() const {
    return Json{{"signedIn", signedIn_},
                {"leaderboards", data_["leaderboards"]},
                {"achievements", data_["achievements"]},
                {"pending", pending_.toJson()},
                {"requests", core_->gamesRecord()}};
}

std::vector<std::string> SandboxGamesService::leaderboardLines(const std::string& leaderboardId) const {
    if (!signedIn_) return {"Sign in to see the leaderboard"};
    std::vector<int64_t> s = scores(leaderboardId);
    if (s.empty()) return {"No scores yet"};
    std::vector<std::string> lines;
    // Places count from 1, so a best score of 900 gives "1.  Sandbox Player   900". The name is
    // the constant, as scores() hands over only the numbers.
    for (size_t i = 0; i < s.size(); ++i)
        lines.push_back(std::to_string(i + 1) + ".  " + kPlayer + "   " + std::to_string(s[i]));
    return lines;
}

std::vector<std::string> SandboxGamesService::achievementLines() const {
    if (!signedIn_) return {"Sign in to see the achievements"};
    std::vector<std::string> lines;
    for (auto& [id, a] : data_["achievements"].items()) {
        const std::string name = achievementName(id);
        lines.push_back((a["unlocked"].get<bool>() ? std::string("Unlocked   ") : percent(a["progress"].get<double>()) + "   ") +
                        (name.empty() ? shownId(id) : name));
    }
    if (lines.empty()) lines.push_back("No achievements yet");
    return lines;
}

void SandboxGamesService::screen(const std::string& title, const std::string& what, std::vector<std::string> lines) {
    if (lines.size() > kShownLines) {
        const size_t more = lines.size() - (kShownLines - 1);
        lines.resize(kShownLines - 1);
        lines.push_back("and " + std::to_string(more) + " more");
    }
    FullScreenSpec spec = interstitialSpec(core_->settings(), title, "games service", kColor);
    spec.lines = std::move(lines);
    spec.clickable = false;
    TestAdView* v = showFullScreen(*core_, spec);
    if (!v) return;
    core_->answer(Net::Games, "", what + " shown");
    v->onEnd = [w = weak_from_this(), what](AdEnd) {
        if (auto self = w.lock()) self->core_->answer(Net::Games, "", what + " closed");
    };
}

void SandboxGamesService::showLeaderboardUI(const std::string& leaderboardId) {
    core_->request(Net::Games, "", "show leaderboard", {{"leaderboard", leaderboardId}});
    screen("Leaderboard", "leaderboard", leaderboardLines(leaderboardId));
}

void SandboxGamesService::showAchievementsUI() {
    core_->request(Net::Games, "", "show achievements");
    screen("Achievements", "achievements", achievementLines());
}

// The mask 0x70 keeps only the vertical bits: 80 & 112 is 80, so bottom; 48 & 112 is 48, so top;
// 81 also gives 80, as the horizontal bit is dropped.
void SandboxGamesService::popup(const std::string& text) {
    // Android's vertical gravity: 80 is the bottom edge; anything else shows at the top.
    bool bottom = (gravity_ & 0x70) == 0x50;
    // A notice, as the service's own are: it covers a strip of the game for a moment but takes no presses.
    TestAdView* v = showStrip(*core_, text, bottom ? glm::vec2(0.5f, 0.0f) : glm::vec2(0.5f, 1.0f), {400, kPopupHeight}, false, kColor,
                              "Sandbox popup", false);
    if (!v) return;
    v->invoke("popup", kPopupSeconds, [v] { v->dismiss(); });
}

}  // namespace sdk
