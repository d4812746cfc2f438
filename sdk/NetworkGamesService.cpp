#include "sdk/NetworkGamesService.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include <ctime>

#include "engine/core/AtomicFile.h"
#include "engine/core/BoundedFile.h"
#include "engine/core/Content.h"
#include "engine/core/JsonError.h"
#include "engine/core/Log.h"

namespace sdk {

using carrot::Json;

namespace {
std::string trimmed(std::string server) {
    while (!server.empty() && server.back() == '/') server.pop_back();
    return server;
}

// An answer that settles a report: the server took it or refused it for good, not the server away, busy,
// holding the player back for a while, or no longer knowing the token.
bool settles(long status) { return status != 0 && status < 500 && status != 429 && status != 401; }

// An achievement id as the game was issued it; anything else never goes into a request's path.
bool plainId(const std::string& id) {
    return !id.empty() && id.size() <= 64 &&
           std::all_of(id.begin(), id.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; });
}

Json parsed(const std::string& body) {
    std::string why;
    auto j = carrot::parseJson(body, carrot::kMaxDataJsonDepth, why);
    return j && j->is_object() ? *j : Json::object();
}
}  // namespace

NetworkGamesService::NetworkGamesService(std::string server, std::filesystem::path dataDir,
                                         std::function<std::string()> recording, bool writeData)
    : server_(std::move(server)), tokenFile_(dataDir / kTokenFile), recording_(std::move(recording)),
      queue_(dataDir, trimmed(server_), writeData) {
    server_ = trimmed(server_);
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
        self->deliverOwed();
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
                   // The token is the player's alone, from the first byte written.
                   if (!carrot::writeFileAtomically(self->tokenFile_, kept.dump(), error, nullptr, 0600))
                       carrot::Log::write("games server: the sign-in could not be kept (" + error + ")");
                   signedIn();
               });
}

void NetworkGamesService::reportScore(int64_t, const std::string&, Completion done) {
    // The score is the server's own replay of the run: the recording is what goes.
    submit(recording_ ? recording_() : std::string(), std::move(done));
}

void NetworkGamesService::submit(const std::string& recording, Completion done) {
    // Owed from now on: a server away, or a quit before its answer, leaves it for a later sign-in.
    if (!recording.empty()) queue_.addRun(recording);
    if (token_.empty()) {
        if (done) done(false);
        return;
    }
    ++runsUnderWay_;
    http_.post(server_ + "/v1/runs", recording, token_, [w = weak_from_this(), recording, done](const HttpClient::Answer& a) {
        auto self = w.lock();
        if (!self) return;
        --self->runsUnderWay_;
        if (settles(a.status)) self->queue_.settleRun(recording);
        const bool accepted = a.status == 200 && parsed(a.body).value("accepted", false);
        if (accepted) self->readBoard();
        if (done) done(accepted);
        self->afterOwedRuns();
    });
}

void NetworkGamesService::deliverOwed() {
    // In the order they were reported; the unlocks once those runs are verified, which may grant them.
    const std::vector<std::string> runs = queue_.runs();
    for (const std::string& r : runs) submit(r, {});
    owedUnlocksWaiting_ = !queue_.unlocks().empty();
    afterOwedRuns();
}

void NetworkGamesService::afterOwedRuns() {
    if (!owedUnlocksWaiting_ || runsUnderWay_ > 0) return;
    owedUnlocksWaiting_ = false;
    // A run still owed (the server away again) may be the one that reached them: they wait with it.
    if (!queue_.runs().empty()) return;
    const std::vector<std::string> ids = queue_.unlocks();
    for (const std::string& id : ids) unlock(id, {}, true);
}

void NetworkGamesService::unlock(const std::string& id, Completion done, bool proven) {
    http_.post(server_ + "/v1/achievements/" + id, "{}", token_, [w = weak_from_this(), id, done, proven](const HttpClient::Answer& a) {
        auto self = w.lock();
        if (!self) return;
        if (a.status == 409 && !proven) {
            // No verified run has reached it yet: the run so far goes at the frame's end, then it is asked again.
            self->needProof_.push_back({id, done});
            return;
        }
        if (settles(a.status)) self->queue_.settleUnlock(id);
        if (done) done(a.status == 200);
    });
}

void NetworkGamesService::frameEnd() {
    http_.deliver();
    if (needProof_.empty() || proofUnderWay_ || !recording_) return;
    // The run up to this frame, the one that reached the milestones, is what the server replays to grant them.
    proofUnderWay_ = true;
    std::vector<WaitingUnlock> waiting;
    waiting.swap(needProof_);
    const std::string proof = recording_();
    submit(proof, [w = weak_from_this(), waiting, proof](bool) {
        auto self = w.lock();
        if (!self) return;
        self->proofUnderWay_ = false;
        for (const WaitingUnlock& u : waiting) {
            if (self->queue_.owesRun(proof)) {
                if (u.done) u.done(false);  // the proof was not taken: both stay owed
            } else {
                self->unlock(u.id, u.done, true);
            }
        }
    });
}

void NetworkGamesService::readBoard() {
    // The top and the player's own place come as two answers; the screen takes them together.
    using Entries = std::vector<GamesServerScreens::Entry>;
    struct Reading {
        std::optional<Entries> top;
        std::optional<Entries> around;  // none: not signed in
        bool failed = false;
        int left = 2;
    };
    auto reading = std::make_shared<Reading>();
    auto done = [w = weak_from_this(), reading] {
        auto self = w.lock();
        if (!self || --reading->left > 0) return;
        if (reading->failed) {
            self->screens_.update(GamesServerScreens::Screen::Leaderboard, {GamesServerScreens::kUnreachable});
            return;
        }
        self->board_ = GamesServerScreens::boardLines(*reading->top, reading->around);
        self->screens_.update(GamesServerScreens::Screen::Leaderboard, self->board_);
    };
    http_.get(server_ + "/v1/boards/all-time?top=" + std::to_string(GamesServerScreens::kTop), "",
              [reading, done](const HttpClient::Answer& a) {
                  reading->top = GamesServerScreens::entriesOf(parsed(a.body));
                  reading->failed |= a.status != 200 || !reading->top;
                  done();
              });
    if (token_.empty()) {
        done();
        return;
    }
    http_.get(server_ + "/v1/boards/all-time?around=me&n=" + std::to_string(GamesServerScreens::kAround), token_,
              [reading, done](const HttpClient::Answer& a) {
                  // A token the server no longer knows is a player not signed in, not a server away.
                  if (a.status != 401) {
                      reading->around = GamesServerScreens::entriesOf(parsed(a.body));
                      reading->failed |= a.status != 200 || !reading->around;
                  }
                  done();
              });
}

void NetworkGamesService::readAchievements() {
    if (token_.empty()) {
        screens_.update(GamesServerScreens::Screen::Achievements, {"Sign in to see the achievements"});
        return;
    }
    http_.get(server_ + "/v1/achievements", token_, [w = weak_from_this()](const HttpClient::Answer& a) {
        auto self = w.lock();
        if (!self) return;
        const auto list = GamesServerScreens::achievementsOf(parsed(a.body));
        if (a.status == 200 && list) self->achievements_ = GamesServerScreens::achievementLines(*list);
        self->screens_.update(GamesServerScreens::Screen::Achievements,
                              a.status == 200 && list ? self->achievements_
                              : a.status == 401       ? std::vector<std::string>{"Sign in to see the achievements"}
                                                      : std::vector<std::string>{GamesServerScreens::kUnreachable});
    });
}

void NetworkGamesService::showLeaderboardUI(const std::string&) {
    screens_.show(GamesServerScreens::Screen::Leaderboard);
    readBoard();
}

void NetworkGamesService::showAchievementsUI() {
    screens_.show(GamesServerScreens::Screen::Achievements);
    readAchievements();
}

void NetworkGamesService::reportProgress(const std::string& achievementId, double progress, Completion done) {
    // The server keeps achievements unlocked or not, and grants one only for a verified run that reached it.
    if (!plainId(achievementId) || !(progress >= 100.0)) {
        if (done) done(false);
        return;
    }
    queue_.addUnlock(achievementId);
    if (token_.empty()) {
        if (done) done(false);
        return;
    }
    unlock(achievementId, std::move(done), false);
}

}  // namespace sdk
