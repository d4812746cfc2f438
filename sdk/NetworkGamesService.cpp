#include "sdk/NetworkGamesService.h"

#include <sys/stat.h>

#include <ctime>

#include "engine/core/AtomicFile.h"
#include "engine/core/BoundedFile.h"
#include "engine/core/Content.h"
#include "engine/core/Excerpt.h"
#include "engine/core/JsonError.h"
#include "engine/core/Log.h"

namespace sdk {

using carrot::Json;

namespace {
Json parsed(const std::string& body) {
    std::string why;
    auto j = carrot::parseJson(body, carrot::kMaxDataJsonDepth, why);
    return j && j->is_object() ? *j : Json::object();
}
}  // namespace

NetworkGamesService::NetworkGamesService(std::string server, std::filesystem::path dataDir,
                                         std::function<std::string()> recording)
    : server_(std::move(server)), tokenFile_(dataDir / kTokenFile), recording_(std::move(recording)) {
    while (!server_.empty() && server_.back() == '/') server_.pop_back();
}

void NetworkGamesService::askForTheDay() {
    if (askingForTheDay_) return;
    askingForTheDay_ = true;
    askedForTheDay_ = std::chrono::steady_clock::now();
    http_.get(server_ + "/v1/daily", "", [w = weak_from_this()](const HttpClient::Answer& a) {
        auto self = w.lock();
        if (!self) return;
        self->askingForTheDay_ = false;
        Json j = parsed(a.body);
        if (a.status != 200 || !j.contains("date") || !j["date"].is_string() || j["date"].get<std::string>().size() != 10 ||
            !j.contains("seed") || !j["seed"].is_number_unsigned())
            return;
        self->day_ = game::DaySeed{j["date"].get<std::string>(), j["seed"].get<uint64_t>()};
    });
}

std::optional<game::DaySeed> NetworkGamesService::daySeed() {
    const bool stale = !day_ || day_->date != game::DaySeed::utcDate(std::time(nullptr));
    if (stale && (askedForTheDay_ == std::chrono::steady_clock::time_point{} ||
                  std::chrono::steady_clock::now() - askedForTheDay_ > std::chrono::minutes(1)))
        askForTheDay();
    // The server's day is the one that counts, whatever this device's clock says.
    return day_;
}

void NetworkGamesService::authenticate(Completion done) {
    askForTheDay();
    // A player signs up once; the token kept is for this server only.
    std::string text, why;
    if (carrot::readBoundedFile(tokenFile_, 64 * 1024, text, why)) {
        Json j = parsed(text);
        if (j.value("server", "") == server_ && j.contains("token") && j["token"].is_string())
            token_ = j["token"].get<std::string>();
    }
    auto signedIn = [w = weak_from_this(), done] {
        auto self = w.lock();
        if (!self) return;
        // What the server could not be reached for goes now, in the order it was reported.
        std::vector<std::string> kept;
        kept.swap(self->undelivered_);
        for (const std::string& r : kept) self->submit(r, {});
        self->readBoard();
        if (done) done(true);
    };
    if (!token_.empty()) {
        signedIn();
        return;
    }
    // No name: the server gives a player one of its own, unique, which the player may change.
    http_.post(server_ + "/v1/players", "{}", "",
               [w = weak_from_this(), done, signedIn](const HttpClient::Answer& a) {
                   auto self = w.lock();
                   if (!self) return;
                   Json j = parsed(a.body);
                   if ((a.status != 200 && a.status != 201) || !j.contains("token") || !j["token"].is_string()) {
                       if (done) done(false);
                       return;
                   }
                   self->token_ = j["token"].get<std::string>();
                   std::string error;
                   Json kept{{"server", self->server_}, {"player", j.value("player", Json())}, {"token", self->token_}};
                   if (!carrot::writeFileAtomically(self->tokenFile_, kept.dump(), error))
                       carrot::Log::write("games server: the sign-in could not be kept (" + error + ")");
                   else
                       ::chmod(self->tokenFile_.c_str(), 0600);  // the token is the player's alone
                   signedIn();
               });
}

void NetworkGamesService::reportScore(int64_t, const std::string&, Completion done) {
    // The score is the server's own replay of the run: the recording is what goes.
    submit(recording_ ? recording_() : std::string(), std::move(done));
}

void NetworkGamesService::submit(const std::string& recording, Completion done) {
    if (token_.empty()) {
        undelivered_.push_back(recording);  // sent after the next sign-in
        if (done) done(false);
        return;
    }
    http_.post(server_ + "/v1/runs", recording, token_, [w = weak_from_this(), recording, done](const HttpClient::Answer& a) {
        auto self = w.lock();
        if (!self) return;
        if (a.status == 0 || a.status >= 500) self->undelivered_.push_back(recording);  // unreachable: kept
        const bool accepted = a.status == 200 && parsed(a.body).value("accepted", false);
        if (accepted) self->readBoard();
        if (done) done(accepted);
    });
}

void NetworkGamesService::readBoard() {
    http_.get(server_ + "/v1/boards/all-time?around=me", token_, [w = weak_from_this()](const HttpClient::Answer& a) {
        auto self = w.lock();
        if (!self || a.status != 200) return;
        Json j = parsed(a.body);
        if (!j.contains("entries") || !j["entries"].is_array()) return;
        self->board_.clear();
        for (const Json& e : j["entries"])
            if (e.is_object() && e.contains("rank") && e["rank"].is_number_integer() && e.contains("score") &&
                e["score"].is_number_integer())
                self->board_.push_back(std::to_string(e["rank"].get<long>()) + ". " +
                                       carrot::excerpt(e.value("name", std::string())) + " " +
                                       std::to_string(e["score"].get<long>()));
    });
}

void NetworkGamesService::showLeaderboardUI(const std::string&) { readBoard(); }

void NetworkGamesService::showAchievementsUI() {}

void NetworkGamesService::reportProgress(const std::string&, double, Completion done) {
    // The server takes the milestones from its replay of each run, not from the game's word.
    if (done) done(false);
}

}  // namespace sdk
