#include "server/HttpApi.h"

#include <httplib.h>

#include <cmath>
#include <cstdio>
#include <ctime>

#include "engine/app/Recording.h"
#include "engine/core/Excerpt.h"
#include "engine/core/JsonError.h"
#include "server/AchievementCatalogue.h"
#include "server/Periods.h"
#include "server/PlayerName.h"
#include "server/RecordingDigest.h"
#include "server/Token.h"

namespace board {

using nlohmann::json;

void sendError(httplib::Response& r, int status, const std::string& message) {
    r.status = status;
    r.set_content(json{{"error", message}}.dump(), "application/json");
}

namespace {

void sendJson(httplib::Response& r, int status, const json& j) {
    r.status = status;
    r.set_content(j.dump(), "application/json");
}

int64_t now() { return static_cast<int64_t>(std::time(nullptr)); }

void tooMany(httplib::Response& r, double retryAfter, const std::string& what) {
    const long s = std::max(1L, static_cast<long>(std::ceil(retryAfter)));
    r.set_header("Retry-After", std::to_string(s));
    sendError(r, 429, what + ": try again in " + std::to_string(s) + " s");
}

// A whole number from a query parameter, within [lo, hi].
std::optional<int64_t> wholeParam(const httplib::Request& q, const char* name, int64_t lo, int64_t hi) {
    const std::string v = q.get_param_value(name);
    if (v.empty() || v.size() > 12) return std::nullopt;
    for (char c : v)
        if (c < '0' || c > '9') return std::nullopt;
    int64_t n = std::stoll(v);
    if (n < lo || n > hi) return std::nullopt;
    return n;
}

}  // namespace

HttpApi::HttpApi(BoardStore& store, Verifier* verifier, const BoardOptions& options)
    : store_(store), verifier_(verifier), options_(options),
      perAddress_(options.requestsPerMinute, std::max(20.0, options.requestsPerMinute / 6)),
      signups_(options.signupsPerMinute, std::max(3.0, options.signupsPerMinute / 2)),
      runs_(options.runsPerMinute, std::max(3.0, options.runsPerMinute / 2)),
      secret_(store.secret()) {}

std::string HttpApi::address(const httplib::Request& q) const {
    // Only a proxy on this machine is believed about whom it speaks for.
    if (options_.behindProxy && (q.remote_addr == "127.0.0.1" || q.remote_addr == "::1") && q.has_header("X-Real-IP"))
        return q.get_header_value("X-Real-IP").substr(0, 64);
    return q.remote_addr;
}

std::string HttpApi::dailySeedText(const std::string& day) { return std::to_string(Periods::dailySeed(secret_, day)); }

void HttpApi::install(httplib::Server& s) {
    // A body is read whole up to the largest recording; the JSON routes take far less (checked in each).
    s.set_payload_max_length(options_.maxRecordingBytes);
    s.set_read_timeout(10, 0);
    // A client keeps its connection for many requests: fewer connections to take, under load.
    s.set_keep_alive_max_count(1000);
    s.set_keep_alive_timeout(10);
    s.set_write_timeout(10, 0);
    s.set_pre_routing_handler([this](const httplib::Request& q, httplib::Response& r) {
        double wait = 0;
        if (!perAddress_.allow(address(q), wait)) {
            tooMany(r, wait, "too many requests from this address");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    s.set_exception_handler([](const httplib::Request& q, httplib::Response& r, std::exception_ptr ep) {
        std::string what = "?";
        try {
            std::rethrow_exception(ep);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        // The details go to the server's log, never to the client.
        std::fprintf(stderr, "carrot-board: %s %s: %s\n", q.method.c_str(), q.path.c_str(), what.c_str());
        sendError(r, 500, "the server failed to answer; try again later");
    });
    s.set_error_handler([](const httplib::Request&, httplib::Response& r) {
        if (!r.body.empty()) return;
        const char* what = r.status == 404   ? "no such thing here"
                           : r.status == 413 ? "the request is too large"
                           : r.status == 405 ? "that method is not taken here"
                           : r.status >= 500 ? "the server failed to answer; try again later"
                                             : "a bad request";
        sendError(r, r.status, what);
    });
    auto bind = [this](void (HttpApi::*fn)(const httplib::Request&, httplib::Response&)) {
        return [this, fn](const httplib::Request& q, httplib::Response& r) { (this->*fn)(q, r); };
    };
    // A page of any address may call the API (a browser asks first, for the token's header): a player
    // is known by the bearer token alone, never by a cookie, so no page can act for another's player.
    s.set_default_headers({{"Access-Control-Allow-Origin", "*"}});
    s.Options(R"(/v1/.*)", [](const httplib::Request&, httplib::Response& r) {
        r.set_header("Access-Control-Allow-Methods", "GET, POST, PUT");
        r.set_header("Access-Control-Allow-Headers", "Authorization, Content-Type");
        r.set_header("Access-Control-Max-Age", "600");
        r.status = 204;
    });
    s.Post("/v1/players", bind(&HttpApi::signIn));
    s.Get("/v1/players/me", bind(&HttpApi::me));
    s.Put("/v1/players/me", bind(&HttpApi::renameMe));
    s.Post("/v1/runs", bind(&HttpApi::submit));
    s.Get(R"(/v1/runs/(\d{1,18}))", bind(&HttpApi::runStatus));
    s.Get(R"(/v1/boards/([a-z-]{1,16}))", bind(&HttpApi::boardQuery));
    s.Get("/v1/daily", bind(&HttpApi::daily));
    s.Get("/v1/achievements", bind(&HttpApi::achievements));
    s.Post(R"(/v1/achievements/([A-Za-z0-9]{1,32}))", bind(&HttpApi::unlock));
}

std::optional<Player> HttpApi::authorised(const httplib::Request& q, httplib::Response& r) {
    const std::string h = q.get_header_value("Authorization");
    const std::string bearer = "Bearer ";
    if (h.rfind(bearer, 0) != 0 || !Token::wellFormed(h.substr(bearer.size()))) {
        sendError(r, 401, "needs the header Authorization: Bearer TOKEN (the token of POST /v1/players)");
        return std::nullopt;
    }
    auto p = store_.playerByToken(Token::hash(h.substr(bearer.size())));
    if (!p) sendError(r, 401, "no player has this token");
    return p;
}

std::optional<json> HttpApi::jsonBody(const httplib::Request& q, httplib::Response& r) {
    if (q.body.size() > kMaxJsonBytes) {
        sendError(r, 413, "the request is too large (at most " + std::to_string(kMaxJsonBytes) + " bytes)");
        return std::nullopt;
    }
    std::string why;
    auto j = carrot::parseJson(q.body.empty() ? "{}" : q.body, kMaxJsonDepth, why);
    if (!j || !j->is_object()) {
        sendError(r, 400, j ? "the body is a JSON object" : "the body is not JSON" + why);
        return std::nullopt;
    }
    return j;
}

void HttpApi::signIn(const httplib::Request& q, httplib::Response& r) {
    auto body = jsonBody(q, r);
    if (!body) return;
    double wait = 0;
    if (!signups_.allow(address(q), wait)) return tooMany(r, wait, "too many new players from this address");
    std::optional<std::string> wanted;
    if (body->contains("name") && !(*body)["name"].is_null()) {
        if (!(*body)["name"].is_string()) return sendError(r, 400, "\"name\" is a string");
        wanted = (*body)["name"].get<std::string>();
        if (std::string why = PlayerName::check(*wanted); !why.empty()) return sendError(r, 400, why);
    }
    const std::string token = Token::generate();
    Player p;
    for (int attempt = 0;; ++attempt) {
        const std::string name = wanted ? *wanted : PlayerName::generate();
        if (store_.createPlayer(name, Token::hash(token), now(), p) == BoardStore::NameResult::Ok) break;
        if (wanted) return sendError(r, 409, "that name is taken");
        if (attempt > 20) throw std::runtime_error("no free generated name");
    }
    sendJson(r, 201, {{"player", p.id}, {"token", token}, {"name", p.name}});
}

void HttpApi::me(const httplib::Request& q, httplib::Response& r) {
    auto p = authorised(q, r);
    if (!p) return;
    sendJson(r, 200, {{"player", p->id}, {"name", p->name}});
}

void HttpApi::renameMe(const httplib::Request& q, httplib::Response& r) {
    auto p = authorised(q, r);
    if (!p) return;
    auto body = jsonBody(q, r);
    if (!body) return;
    if (!body->contains("name") || !(*body)["name"].is_string()) return sendError(r, 400, "needs \"name\", a string");
    const std::string name = (*body)["name"];
    if (std::string why = PlayerName::check(name); !why.empty()) return sendError(r, 400, why);
    if (store_.rename(p->id, name) == BoardStore::NameResult::Taken) return sendError(r, 409, "that name is taken");
    sendJson(r, 200, {{"player", p->id}, {"name", name}});
}

json HttpApi::runJson(const RunState& s) const {
    json j{{"run", s.id}, {"state", s.state}};
    if (s.state == "accepted" || s.state == "refused") {
        j["accepted"] = s.state == "accepted";
        j["score"] = s.state == "accepted" && s.score ? json(*s.score) : json(nullptr);
        j["carrots"] = s.state == "accepted" && s.carrots ? json(*s.carrots) : json(nullptr);
        j["reason"] = s.reason.empty() ? json(nullptr) : json(s.reason);
        json boards = json::array();
        if (s.state == "accepted") {
            boards = {"all-time", "weekly"};
            if (s.daily) boards.push_back("daily");
        }
        j["boards"] = boards;
    } else {
        j["accepted"] = nullptr;
        j["score"] = nullptr;
        j["reason"] = "not verified yet: ask GET /v1/runs/" + std::to_string(s.id);
    }
    if (s.claimed) j["claimed"] = *s.claimed;
    return j;
}

void HttpApi::submit(const httplib::Request& q, httplib::Response& r) {
    auto p = authorised(q, r);
    if (!p) return;
    const int64_t t = now();
    if (p->slowedUntil > t) return tooMany(r, static_cast<double>(p->slowedUntil - t), "too many of this player's runs were refused");
    double wait = 0;
    if (!runs_.allow("token:" + std::to_string(p->id), wait)) return tooMany(r, wait, "too many runs from this player");
    if (q.body.size() > options_.maxRecordingBytes) return sendError(r, 413, "the recording is too large");
    ParsedRecording parsed;
    if (std::string why = RecordingDigest::check(q.body, parsed); !why.empty()) return sendError(r, 400, why);
    if (!parsed.recording.frames || parsed.recording.cutLine)
        return sendError(r, 422, "the recording has no end: it was cut off before the run ended");
    if (static_cast<double>(*parsed.recording.frames) / parsed.recording.fps > options_.maxGameSeconds)
        return sendError(r, 413, "a recording lasts at most " + std::to_string(static_cast<long>(options_.maxGameSeconds)) + " s of game time");
    if (parsed.build != "native" && parsed.build != "wasm") return sendError(r, 400, "\"build\" is \"native\" or \"wasm\"");
    std::optional<int64_t> claimed;
    if (q.has_param("claimed")) {
        claimed = wholeParam(q, "claimed", 0, 1LL << 40);
        if (!claimed) return sendError(r, 400, "\"claimed\" is a whole number of points");
    }
    const std::string seed = std::to_string(parsed.recording.seed);
    const std::string board = q.get_param_value("board");
    if (!board.empty() && board != "daily" && board != "all-time" && board != "weekly")
        return sendError(r, 400, "\"board\" is all-time, weekly or daily");
    // A run is for the daily board when its recording says so: the day's seed its game was given. The
    // server gave no other: a claim on another seed is forged. A day whose board has closed since is only
    // no longer the daily board's (a long session's later games are runs like any other).
    std::optional<std::string> day;
    if (const auto& claim = parsed.daily) {
        if (std::to_string(claim->seed) != dailySeedText(claim->date))
            return sendError(r, 422, "the recording's daily run was played on another seed than the seed of " +
                                         carrot::excerpt(claim->date) +
                                         ": the daily board takes only runs on the seed of the day (GET /v1/daily)");
        if (claim->date == Periods::day(t) || claim->date == Periods::day(t - 3600)) day = claim->date;
    }
    if (board == "daily" && !day)
        return sendError(r, 422, "the recording is no daily run: the daily board takes only runs started on the seed of the day (GET /v1/daily)");
    auto sub = store_.submitRun(p->id, parsed.digest, q.body, seed, parsed.build, t, claimed, Periods::week(t), day);
    if (verifier_ && !sub.duplicate) verifier_->poke();
    // The request waits for its verdict, up to a limit; the verdict comes from whichever verifier took it.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long>(options_.waitSeconds * 1000));
    std::optional<RunState> s;
    for (;;) {
        s = store_.run(sub.runId);
        if (!s || s->state == "accepted" || s->state == "refused" || std::chrono::steady_clock::now() >= until) break;
        if (verifier_) verifier_->waitForAny(50);
        else std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!s) throw std::runtime_error("a submitted run vanished");
    json j = runJson(*s);
    j["duplicate"] = sub.duplicate;
    if (sub.duplicate) j["reason"] = "this recording was submitted before: it counts once";
    sendJson(r, s->state == "queued" || s->state == "running" ? 202 : 200, j);
}

void HttpApi::runStatus(const httplib::Request& q, httplib::Response& r) {
    auto p = authorised(q, r);
    if (!p) return;
    auto s = store_.run(std::stoll(q.matches[1].str()));
    // A player sees only their own runs.
    if (!s || s->playerId != p->id) return sendError(r, 404, "no such run of this player");
    sendJson(r, 200, runJson(*s));
}

void HttpApi::boardQuery(const httplib::Request& q, httplib::Response& r) {
    const std::string board = q.matches[1].str();
    const int64_t t = now();
    std::string period;
    if (board == "weekly") period = Periods::week(t);
    else if (board == "daily") period = Periods::day(t);
    else if (board != "all-time") return sendError(r, 404, "the boards are all-time, weekly and daily");
    json j{{"board", board}, {"period", period}, {"entries", json::array()}};
    std::vector<BoardEntry> entries;
    if (q.has_param("around")) {
        if (q.get_param_value("around") != "me") return sendError(r, 400, "\"around\" is me");
        auto p = authorised(q, r);
        if (!p) return;
        int64_t n = 5;
        if (q.has_param("n")) {
            auto v = wholeParam(q, "n", 0, kMaxAround);
            if (!v) return sendError(r, 400, "\"n\" is a whole number from 0 to " + std::to_string(kMaxAround));
            n = *v;
        }
        entries = store_.around(board, period, p->id, n);
    } else {
        int64_t n = 10;
        if (q.has_param("top")) {
            auto v = wholeParam(q, "top", 1, kMaxTop);
            if (!v) return sendError(r, 400, "\"top\" is a whole number from 1 to " + std::to_string(kMaxTop));
            n = *v;
        }
        entries = store_.top(board, period, n);
    }
    for (const BoardEntry& e : entries) {
        json row{{"rank", e.rank}, {"name", e.name}, {"score", e.score}};
        if (e.me) row["me"] = true;
        j["entries"].push_back(row);
    }
    sendJson(r, 200, j);
}

void HttpApi::daily(const httplib::Request&, httplib::Response& r) {
    const std::string d = Periods::day(now());
    sendJson(r, 200, {{"date", d}, {"seed", Periods::dailySeed(secret_, d)}});
}

void HttpApi::achievements(const httplib::Request& q, httplib::Response& r) {
    auto p = authorised(q, r);
    if (!p) return;
    // Every achievement of the server, as a games service lists them: the player's unlocked ones with the
    // verified run that reached them.
    const auto held = store_.achievements(p->id);
    json list = json::array();
    for (const Achievement& a : AchievementCatalogue::all()) {
        json run = nullptr;
        for (auto& [key, id] : held)
            if (key == a.milestone) run = id;
        list.push_back({{"id", a.id}, {"name", a.name}, {"unlocked", !run.is_null()}, {"run", run}});
    }
    sendJson(r, 200, {{"achievements", list}});
}

void HttpApi::unlock(const httplib::Request& q, httplib::Response& r) {
    auto p = authorised(q, r);
    if (!p) return;
    // An achievement is the server's to grant: only a verified run that reached it unlocks it.
    const Achievement* a = AchievementCatalogue::byId(q.matches[1].str());
    if (!a) return sendError(r, 404, "no such achievement");
    for (auto& [held, run] : store_.achievements(p->id))
        if (held == a->milestone) return sendJson(r, 200, {{"id", a->id}, {"unlocked", true}, {"run", run}});
    sendError(r, 409, "no verified run of this player has reached " + a->name + " yet");
}

}  // namespace board
