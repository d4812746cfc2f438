// The games server through its HTTP API, on a real SQLite file and on a real PostgreSQL cluster started
// here; every run's score is checked against the game's own replay of the same recording.
#include <gtest/gtest.h>
#include <httplib.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "server/Migrations.h"
#include "server/Sql.h"
#include "server/Token.h"
#include "support/BoardProcess.h"
#include "support/PostgresCluster.h"
#include "support/TestApp.h"

namespace {

using nlohmann::json;
using testing_support::BoardProcess;
using testing_support::PostgresCluster;
using testing_support::TempDir;
namespace fs = std::filesystem;

std::string readFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

void writeFile(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

int shell(const std::string& cmd) { return std::system((cmd + " >/dev/null 2>&1").c_str()); }

// What the game itself makes of a recording: the score as the server must take it, or none when the
// replay refuses it.
std::optional<int64_t> gameScore(const std::string& recording) {
    TempDir d;
    writeFile(d.path / "r.jsonl", recording);
    int rc = shell(std::string(CARROT_BINARY) + " --headless --replay " + (d.path / "r.jsonl").string() + " --data-dir " +
                   (d.path / "data").string() + " --dump " + (d.path / "dump.json").string());
    if (rc != 0) return std::nullopt;
    json dump = json::parse(readFile(d.path / "dump.json"));
    return std::max<int64_t>(dump["games"]["best"].get<int64_t>(), static_cast<int64_t>(std::trunc(dump["run"]["score"].get<double>())));
}

// A run the built-in player plays, as --record writes it.
std::string record(uint64_t seed, double seconds) {
    TempDir d;
    int rc = shell(std::string(CARROT_BINARY) + " --headless --autoplay --ads fill=0 --seed " + std::to_string(seed) + " --seconds " +
                   std::to_string(seconds) + " --record " + (d.path / "r.jsonl").string() + " --data-dir " + (d.path / "data").string());
    EXPECT_EQ(rc, 0);
    return readFile(d.path / "r.jsonl");
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// The recording's lines with `line` put among them where its frame belongs.
std::vector<std::string> withLine(std::vector<std::string> ls, long frame, const std::string& line) {
    size_t at = 1;
    while (at < ls.size()) {
        json j = json::parse(ls[at]);
        if (!j.contains("frame") || j["frame"].get<long>() > frame) break;
        ++at;
    }
    ls.insert(ls.begin() + static_cast<long>(at), line);
    return ls;
}

std::string joined(const std::vector<std::string>& ls) {
    std::string s;
    for (auto& l : ls) s += l + "\n";
    return s;
}

// One cluster for the whole program, started by the first case that needs it.
PostgresCluster& cluster() {
    static std::unique_ptr<PostgresCluster> c = std::make_unique<PostgresCluster>();
    return *c;
}

enum class Engine { Sqlite, Postgres };

// Two of the server's achievements: a score of 1 (any run reaches it) and one of 20000.
constexpr const char* kFirstPoints = "CgkIcarrotlaneEAIQAQ";
constexpr const char* kTwentyThousand = "CgkIcarrotlaneEAIQBA";

class BoardServer : public ::testing::TestWithParam<Engine> {
protected:
    static void SetUpTestSuite() {
        run_ = new std::string(record(5, 20));
    }
    static void TearDownTestSuite() {
        delete run_;
        run_ = nullptr;
    }

    void SetUp() override {
        static int n = 0;
        db_ = GetParam() == Engine::Sqlite ? (dir_.path / "board.sqlite").string()
                                           : cluster().createDatabase("t" + std::to_string(getpid()) + "_" + std::to_string(++n));
    }

    BoardProcess& start(const std::vector<std::string>& extra = {}) {
        // Generous limits unless a case sets its own (the last of an option counts).
        std::vector<std::string> args = {"--game", CARROT_BINARY, "--signups-per-minute", "6000", "--runs-per-minute", "6000"};
        args.insert(args.end(), extra.begin(), extra.end());
        server_ = std::make_unique<BoardProcess>(CARROT_BOARD, db_, args, dir_.path);
        client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
        client_->set_read_timeout(60, 0);
        return *server_;
    }

    struct Answer {
        int status = 0;
        json body;
    };
    Answer call(const std::string& method, const std::string& path, const std::string& body = "", const std::string& token = "") {
        httplib::Headers h;
        if (!token.empty()) h.emplace("Authorization", "Bearer " + token);
        httplib::Result r = method == "GET"  ? client_->Get(path.c_str(), h)
                            : method == "PUT" ? client_->Put(path.c_str(), h, body, "application/json")
                                              : client_->Post(path.c_str(), h, body, "application/json");
        EXPECT_TRUE(r) << method << " " << path;
        if (!r) return {};
        Answer a{r->status, json::parse(r->body, nullptr, false)};
        EXPECT_FALSE(a.body.is_discarded()) << path << ": not JSON: " << r->body.substr(0, 200);
        EXPECT_EQ(r->get_header_value("Content-Type"), "application/json") << path;
        if (a.status >= 400) {
            EXPECT_TRUE(a.body.contains("error") && a.body["error"].is_string()) << a.body.dump();
            // Nothing of the inside: no SQL, no engine's words, no exception.
            for (const char* inside : {"SQL", "sqlite", "postgres", "SELECT", "INSERT", "exception", "what()"})
                EXPECT_EQ(a.body.dump().find(inside), std::string::npos) << a.body.dump();
        }
        return a;
    }

    // A new player: {player, token, name}.
    json signIn(const std::string& name = "") {
        Answer a = call("POST", "/v1/players", name.empty() ? "{}" : json{{"name", name}}.dump());
        EXPECT_EQ(a.status, 201) << a.body.dump();
        return a.body;
    }

    Answer submit(const std::string& token, const std::string& recording, const std::string& query = "") {
        return call("POST", "/v1/runs" + query, recording, token);
    }

    json board(const std::string& which, const std::string& query = "?top=100", const std::string& token = "") {
        Answer a = call("GET", "/v1/boards/" + which + query, "", token);
        EXPECT_EQ(a.status, 200) << a.body.dump();
        return a.body["entries"];
    }

    static std::string* run_;
    TempDir dir_;
    std::string db_;
    std::unique_ptr<BoardProcess> server_;
    std::unique_ptr<httplib::Client> client_;
};
std::string* BoardServer::run_ = nullptr;

TEST_P(BoardServer, SignsInAndRenamesWithCheckedNames) {
    start();
    json a = signIn();
    EXPECT_EQ(a["token"].get<std::string>().size(), 32u);
    EXPECT_EQ(a["name"].get<std::string>().rfind("Bunny-", 0), 0u);
    json b = signIn("Carrot Queen");
    EXPECT_EQ(b["name"], "Carrot Queen");
    EXPECT_NE(a["token"], b["token"]);
    // Unique whatever the case, also beyond ASCII.
    EXPECT_EQ(call("POST", "/v1/players", json{{"name", "carrot QUEEN"}}.dump()).status, 409);
    EXPECT_EQ(call("PUT", "/v1/players/me", json{{"name", "Ürsel"}}.dump(), a["token"]).status, 200);
    EXPECT_EQ(call("PUT", "/v1/players/me", json{{"name", "üRSEL"}}.dump(), b["token"]).status, 409);
    // Sixteen characters are sixteen, whatever their bytes.
    EXPECT_EQ(call("PUT", "/v1/players/me", json{{"name", "üüüüüüüüüüüüüüüü"}}.dump(), b["token"]).status, 200);
    const std::vector<std::pair<const char*, std::string>> bad = {
        {"empty", json{{"name", ""}}.dump()},
        {"17 characters", json{{"name", "abcdefghijklmnopq"}}.dump()},
        {"a control character", json{{"name", "a\x01" "b"}}.dump()},
        {"a right-to-left override", json{{"name", "ab\u202Ecd"}}.dump()},
        {"a right-to-left isolate", json{{"name", "ab\u2067cd"}}.dump()},
        {"a zero-width space", json{{"name", "ab\u200Bcd"}}.dump()},
        {"a leading space", json{{"name", " ab"}}.dump()},
        {"not UTF-8", "{\"name\": \"ab\xff\"}"},
        {"a number", R"({"name": 5})"},
        {"an array", R"({"name": ["a"]})"},
        {"deep", std::string(200, '[') + std::string(200, ']')},
        {"not JSON", "name=abc"},
        {"binary", std::string("\x00\x01\x02\xfe", 4)},
    };
    for (auto& [what, body] : bad) {
        Answer r = call("PUT", "/v1/players/me", body, b["token"]);
        EXPECT_GE(r.status, 400) << what;
        EXPECT_LT(r.status, 500) << what;
        Answer s = call("POST", "/v1/players", body);
        EXPECT_GE(s.status, 400) << what;
        EXPECT_LT(s.status, 500) << what;
    }
    EXPECT_EQ(call("GET", "/v1/players/me", "", b["token"]).body["name"], "üüüüüüüüüüüüüüüü");
    EXPECT_EQ(call("GET", "/v1/players/me", "", std::string(32, 'a')).status, 401);
    EXPECT_EQ(call("GET", "/v1/players/me", "", "short").status, 401);
}

TEST_P(BoardServer, ScoresARunByItsReplayAndRanksIt) {
    start();
    const int64_t expected = gameScore(*run_).value();
    ASSERT_GT(expected, 0);
    json ann = signIn("Ann");
    Answer a = submit(ann["token"], *run_, "?claimed=" + std::to_string(expected));
    ASSERT_EQ(a.status, 200) << a.body.dump();
    EXPECT_EQ(a.body["accepted"], true);
    EXPECT_EQ(a.body["score"], expected);
    EXPECT_TRUE(a.body["reason"].is_null()) << a.body.dump();
    EXPECT_EQ(a.body["boards"], json({"all-time", "weekly"}));  // seed 5 is not the day's
    const std::string runPath = "/v1/runs/" + std::to_string(a.body["run"].get<int64_t>());
    EXPECT_EQ(call("GET", runPath, "", ann["token"]).body["score"], expected);
    for (const char* b : {"all-time", "weekly"}) EXPECT_EQ(board(b), json::array({{{"rank", 1}, {"name", "Ann"}, {"score", expected}}}));
    EXPECT_EQ(board("daily"), json::array());
    // A better run by Bob comes first; Ann's rank with her neighbours says so.
    const std::string longer = record(5, 30);
    const int64_t better = gameScore(longer).value();
    ASSERT_GT(better, expected);
    json bob = signIn("Bob");
    EXPECT_EQ(submit(bob["token"], longer).body["score"], better);
    EXPECT_EQ(board("all-time", "?top=1"), json::array({{{"rank", 1}, {"name", "Bob"}, {"score", better}}}));
    EXPECT_EQ(call("GET", runPath, "", bob["token"]).status, 404) << "Ann's run is hers to ask about";
    EXPECT_EQ(board("all-time", "?around=me", ann["token"]),
              json::array({{{"rank", 1}, {"name", "Bob"}, {"score", better}}, {{"rank", 2}, {"name", "Ann"}, {"score", expected}, {"me", true}}}));
    EXPECT_EQ(call("GET", "/v1/boards/all-time?around=me").status, 401);
    // A worse run of Bob's leaves his best in place.
    EXPECT_EQ(submit(bob["token"], record(6, 5)).body["accepted"], true);
    EXPECT_EQ(board("all-time", "?top=1")[0]["score"], better);
    // The milestones come from the replay.
    json ach = call("GET", "/v1/achievements", "", ann["token"]).body["achievements"];
    ASSERT_EQ(ach.size(), 10u) << "every achievement of the server is listed, by the id the game knows it by";
    EXPECT_EQ(ach[0]["id"], kFirstPoints);
    EXPECT_EQ(ach[0]["name"], "First Points");
    EXPECT_EQ(ach[0]["unlocked"], true);
    EXPECT_EQ(ach[3]["id"], kTwentyThousand);
    EXPECT_EQ(ach[3]["unlocked"], false);
    EXPECT_EQ(call("POST", std::string("/v1/achievements/") + kFirstPoints, "", ann["token"]).status, 200);
    EXPECT_EQ(call("POST", std::string("/v1/achievements/") + kTwentyThousand, "", ann["token"]).status, 409);
    EXPECT_EQ(call("POST", "/v1/achievements/Milestone1", "", ann["token"]).status, 404) << "not an achievement's id";
    // A milestone the recording's starting preferences claim is the device's word: not granted.
    std::vector<std::string> claiming = lines(record(8, 8));
    json head = json::parse(claiming[0]);
    head["prefs"] = {{"Milestone4", 1}};
    claiming[0] = head.dump();
    json cid = signIn();
    ASSERT_EQ(submit(cid["token"], joined(claiming)).body["accepted"], true);
    EXPECT_EQ(call("POST", std::string("/v1/achievements/") + kTwentyThousand, "", cid["token"]).status, 409);
    EXPECT_EQ(call("POST", std::string("/v1/achievements/") + kFirstPoints, "", cid["token"]).status, 200);
    // A run of the browser's build is verified only by that build, which this server was not given.
    std::vector<std::string> wasmLines = lines(record(7, 3));
    json header = json::parse(wasmLines[0]);
    ASSERT_EQ(header["build"]["platform"], "native");
    header["build"]["platform"] = "wasm";
    wasmLines[0] = header.dump();
    const std::string wasm = joined(wasmLines);
    Answer w = submit(bob["token"], wasm);
    EXPECT_EQ(w.body["accepted"], false);
    EXPECT_EQ(w.body["reason"], "runs of the build \"wasm\" cannot be verified here");
}

TEST_P(BoardServer, ForgedRunsAreRefusedOrRescoredAsTheReplaySays) {
    start();
    const int64_t honest = gameScore(*run_).value();
    std::vector<std::string> ls = lines(*run_);
    // The start tap two seconds later: a shorter run.
    std::vector<std::string> moved = ls;
    for (auto& l : moved) {
        json j = json::parse(l);
        if (j.contains("frame") && j["frame"].get<long>() < 300) j["frame"] = j["frame"].get<long>() + 120;
        l = j.dump();
    }
    // Every frame 1/50 s instead of 1/60 s; the frames from the fifth second on a tenth of a second each.
    std::vector<std::string> slower = ls;
    json h = json::parse(slower[0]);
    h["fps"] = 50;
    slower[0] = h.dump();
    std::vector<std::string> longer = withLine(ls, 300, R"({"dt":0.1,"frame":300})");
    // A click on no button: the replay cannot carry it out.
    std::vector<std::string> clicked = withLine(ls, 300, R"({"frame":300,"click":"NoSuchButton"})");
    struct Case {
        const char* what;
        std::string recording, query;
        int status;
        std::optional<int64_t> score;  // when accepted
    };
    const std::vector<Case> cases = {
        {"score edited", *run_, "?claimed=999999", 200, honest},
        {"an input moved", joined(moved), "", 200, gameScore(joined(moved))},
        {"the frame rate changed", joined(slower), "", 200, gameScore(joined(slower))},
        {"frames made longer", joined(longer), "", 200, gameScore(joined(longer))},
        {"a click the run never had", joined(clicked), "", 200, std::nullopt},
        {"cut before its end", joined(std::vector<std::string>(ls.begin(), ls.end() - 3)), "", 422, std::nullopt},
        {"cut mid-line", run_->substr(0, run_->size() / 2), "", 422, std::nullopt},
        {"another seed on the daily board", record(9, 5), "?board=daily", 422, std::nullopt},
    };
    for (const Case& c : cases) {
        json p = signIn();
        Answer a = submit(p["token"], c.recording, c.query);
        EXPECT_EQ(a.status, c.status) << c.what << ": " << a.body.dump();
        if (c.status != 200) continue;
        if (c.score) {
            EXPECT_EQ(a.body["accepted"], true) << c.what;
            EXPECT_EQ(a.body["score"], *c.score) << c.what;
        } else {
            EXPECT_EQ(a.body["accepted"], false) << c.what;
            EXPECT_TRUE(a.body["score"].is_null()) << c.what;
            EXPECT_NE(a.body["reason"].get<std::string>().find("does not replay"), std::string::npos) << a.body.dump();
        }
    }
    // The forgeries change the run: none of them kept the honest score.
    for (size_t i : {1, 2, 3}) EXPECT_NE(cases[i].score, honest) << cases[i].what;
    // The edited claim was only compared, and said so.
    json p = signIn();
    Answer claimed = submit(p["token"], record(5, 21), "?claimed=999999");
    EXPECT_NE(claimed.body["reason"].get<std::string>().find("re-scored"), std::string::npos);
    EXPECT_EQ(board("all-time", "?top=1")[0]["score"],
              std::max({honest, *cases[1].score, *cases[2].score, *cases[3].score, claimed.body["score"].get<int64_t>()}));
}

TEST_P(BoardServer, TheSameRecordingCountsOnce) {
    start();
    json ann = signIn("Ann"), bob = signIn("Bob");
    Answer first = submit(ann["token"], *run_);
    ASSERT_EQ(first.body["accepted"], true);
    // Sent again, by Ann, or by Bob with its lines spaced and ordered otherwise.
    std::string other;
    for (auto& l : lines(*run_)) {
        json j = json::parse(l);
        std::string s = "{ ";
        bool firstKey = true;
        for (auto it = j.rbegin(); it != j.rend(); ++it) {
            s += (firstKey ? "" : " , ") + json(it.key()).dump() + " : " + it.value().dump();
            firstKey = false;
        }
        other += s + " }\n";
    }
    for (auto& [who, text] : std::vector<std::pair<json, std::string>>{{ann, *run_}, {bob, other}}) {
        Answer again = submit(who["token"], text);
        EXPECT_EQ(again.status, 200);
        EXPECT_EQ(again.body["duplicate"], true);
        EXPECT_EQ(again.body["run"], first.body["run"]);
    }
    EXPECT_EQ(board("all-time").size(), 1u);
    EXPECT_EQ(board("all-time")[0]["name"], "Ann");
}

// A daily run as the game plays it: the start screen's daily-run button pressed by a harness script, on
// the sandbox's seed of the day (the game offline), the first-run hints behind the player.
std::string recordDailyRun() {
    TempDir d;
    fs::create_directories(d.path / "data");
    writeFile(d.path / "data" / "prefs.json", R"({"HintsShown":1})");
    writeFile(d.path / "s.jsonl", R"({"t":5,"click":"DailyRunBtn"})" "\n");
    int rc = shell(std::string(CARROT_BINARY) + " --headless --ads fill=0 --seed 4 --seconds 40 --script " +
                   (d.path / "s.jsonl").string() + " --record " + (d.path / "r.jsonl").string() + " --data-dir " +
                   (d.path / "data").string());
    EXPECT_EQ(rc, 0) << "the daily-run button works offline";
    return readFile(d.path / "r.jsonl");
}

// The recording with the day's seed it was given and chose made `day`: as if the game had heard it from
// a server.
std::string givenDay(const std::string& recording, const json& day) {
    std::vector<std::string> ls = lines(recording);
    int given = 0, chosen = 0;
    for (auto& l : ls) {
        json j = json::parse(l);
        if (j.value("given", "") != "daily" && j.value("mark", "") != "daily") continue;
        (j.contains("mark") ? chosen : given)++;
        j["value"] = day;
        l = j.dump();
    }
    EXPECT_EQ(given, 1);
    EXPECT_EQ(chosen, 1);
    return joined(ls);
}

TEST_P(BoardServer, TheDailyBoardTakesTheDailyRunsOfTheDaysSeed) {
    start();
    json d = call("GET", "/v1/daily").body;
    ASSERT_TRUE(d["seed"].is_number_unsigned());
    ASSERT_EQ(d["date"].get<std::string>().size(), 10u);
    const std::string offline = recordDailyRun();
    const std::string daily = givenDay(offline, d);
    const int64_t score = gameScore(daily).value();
    ASSERT_GT(score, 0);
    json ann = signIn("Ann");
    Answer a = submit(ann["token"], daily);
    ASSERT_EQ(a.status, 200) << a.body.dump();
    EXPECT_EQ(a.body["accepted"], true);
    EXPECT_EQ(a.body["boards"], json({"all-time", "weekly", "daily"}));
    EXPECT_EQ(board("daily"), json::array({{{"rank", 1}, {"name", "Ann"}, {"score", score}}}));
    // Daily claims that do not hold are refused with the reason; none reaches a board.
    struct Case {
        const char* what;
        std::string recording, query, says;
    };
    json otherDay = d;
    otherDay["date"] = "2026-12-30";
    const std::vector<Case> refused = {
        {"the sandbox's seed, not the server's", offline, "", "another seed than the seed of " + d["date"].get<std::string>()},
        {"the day's seed for another date", givenDay(offline, otherDay), "", "another seed than the seed of 2026-12-30"},
        {"a run on the day's seed by no daily run, for the daily board", record(d["seed"].get<uint64_t>(), 6), "?board=daily",
         "no daily run"},
    };
    for (const Case& c : refused) {
        Answer r = submit(signIn()["token"], c.recording, c.query);
        EXPECT_EQ(r.status, 422) << c.what << ": " << r.body.dump();
        EXPECT_NE(r.body.value("error", "").find(c.says), std::string::npos) << c.what << ": " << r.body.dump();
    }
    // A run whose seed is the day's but that says nothing of the daily board is a run like any other.
    Answer plain = submit(signIn()["token"], record(d["seed"].get<uint64_t>(), 6));
    EXPECT_EQ(plain.body["accepted"], true) << plain.body.dump();
    EXPECT_EQ(plain.body["boards"], json({"all-time", "weekly"}));
    EXPECT_EQ(board("daily").size(), 1u);
    EXPECT_EQ(board("all-time").size(), 2u);
}

TEST_P(BoardServer, BadInputGetsAJsonErrorAndChangesNothing) {
    start({"--max-recording-bytes", "65536", "--max-game-seconds", "600"});
    json ann = signIn("Ann");
    const std::string t = ann["token"];
    std::string deepLine = R"({"frame":300,"pointer":"down","x":)" + std::string(100, '[') + "1" + std::string(100, ']') + "}";
    std::vector<std::string> ls = lines(*run_);
    std::vector<std::string> deep = ls;
    deep.insert(deep.begin() + 1, deepLine);
    std::vector<std::string> wrongSeed = ls;
    wrongSeed[0] = R"({"ads":"","fps":60,"recording":1,"screen":[540,960],"seed":"five"})";
    std::vector<std::string> backwards = ls;
    std::swap(backwards[1], backwards[3]);
    const std::vector<std::pair<const char*, std::string>> bad = {
        {"huge", std::string(70000, ' ') + *run_},
        {"deep", joined(deep)},
        {"binary", std::string("\x89PNG\r\n\x1a\n\x00\x00\x00", 11)},
        {"a seed of the wrong type", joined(wrongSeed)},
        {"frames backwards", joined(backwards)},
        {"too long a run", R"({"ads":"","fps":60,"recording":1,"screen":[540,960],"seed":5})" "\n" R"({"frames":36060})" "\n"},
        {"an unknown build", R"({"ads":"","build":{"id":"x","platform":"amiga"},"fps":60,"recording":1,"screen":[540,960],"seed":5})" "\n" R"({"frames":60})" "\n"},
        {"empty", ""},
    };
    for (auto& [what, body] : bad) {
        Answer a = submit(t, body);
        EXPECT_GE(a.status, 400) << what << ": " << a.body.dump();
        EXPECT_LT(a.status, 500) << what;
    }
    for (const char* q : {"?claimed=abc", "?claimed=-5", "?board=monthly"}) EXPECT_EQ(submit(t, *run_, q).status, 400) << q;
    EXPECT_EQ(submit("", *run_).status, 401);
    for (const char* q : {"?top=abc", "?top=0", "?top=1000", "?around=you", "?top=1e3"})
        EXPECT_EQ(call("GET", std::string("/v1/boards/all-time") + q).status, 400) << q;
    EXPECT_EQ(call("GET", "/v1/boards/monthly").status, 404);
    EXPECT_EQ(call("POST", "/v1/players", std::string(5000, ' ')).status, 413);
    // Nothing of it stayed: no board entry, no achievement, the name as it was.
    EXPECT_EQ(board("all-time"), json::array());
    const json none = call("GET", "/v1/achievements", "", t).body["achievements"];
    ASSERT_EQ(none.size(), 10u);
    for (const json& a : none) EXPECT_EQ(a["unlocked"], false) << a.dump();
    EXPECT_EQ(call("GET", "/v1/players/me", "", t).body["name"], "Ann");
    // And the honest run still goes in.
    EXPECT_EQ(submit(t, *run_).body["accepted"], true);
}

TEST_P(BoardServer, LimitsRequestsAndSlowsAPlayerWhoseRunsFail) {
    start({"--requests-per-minute", "120", "--runs-per-minute", "600"});
    json ann = signIn("Ann");
    std::vector<std::string> ls = lines(*run_);
    for (int i = 0; i < 3; ++i) {
        std::vector<std::string> bad = withLine(ls, 300 + i, R"({"frame":)" + std::to_string(300 + i) + R"(,"click":"NoSuchButton"})");
        EXPECT_EQ(submit(ann["token"], joined(bad)).body["accepted"], false);
    }
    // The fourth waits, whatever it holds; another player is not slowed.
    Answer slowed = submit(ann["token"], *run_);
    EXPECT_EQ(slowed.status, 429) << slowed.body.dump();
    EXPECT_NE(slowed.body["error"].get<std::string>().find("refused"), std::string::npos);
    json bob = signIn("Bob");
    EXPECT_EQ(submit(bob["token"], *run_).body["accepted"], true);
    // One address may ask only so often (a burst of 20 at 120 a minute).
    int refused = 0;
    for (int i = 0; i < 40; ++i) refused += call("GET", "/v1/daily").status == 429;
    EXPECT_GT(refused, 10);
    EXPECT_LT(refused, 40);
}

TEST_P(BoardServer, AReplayHasACpuTimeLimit) {
    start({"--cpu-seconds", "1", "--max-game-seconds", "604800"});
    json ann = signIn("Ann");
    // A week on the start screen would take the replay a minute and more.
    Answer a = submit(ann["token"], R"({"ads":"","fps":60,"recording":1,"screen":[540,960],"seed":5})" "\n" R"({"frames":36288000})" "\n");
    EXPECT_EQ(a.body["accepted"], false) << a.body.dump();
    EXPECT_EQ(a.body["reason"], "the replay ran out of time");
}

TEST_P(BoardServer, VerifierProcessesShareTheJobs) {
    // This server verifies nothing itself: two verifier processes take its jobs from the database.
    start({"--verifiers", "0", "--wait", "30"});
    BoardProcess v1(CARROT_BOARD, db_, {"--game", CARROT_BINARY}, dir_.path, true);
    BoardProcess v2(CARROT_BOARD, db_, {"--game", CARROT_BINARY}, dir_.path, true);
    std::vector<std::string> recs;
    for (int i = 0; i < 6; ++i) recs.push_back(record(20 + static_cast<uint64_t>(i), 4));
    std::vector<std::thread> clients;
    std::vector<Answer> got(recs.size());
    std::vector<json> players;
    for (size_t i = 0; i < recs.size(); ++i) players.push_back(signIn());
    for (size_t i = 0; i < recs.size(); ++i)
        clients.emplace_back([&, i] {
            httplib::Client c("127.0.0.1", server_->port());
            c.set_read_timeout(60, 0);
            auto r = c.Post("/v1/runs", {{"Authorization", "Bearer " + players[i]["token"].get<std::string>()}}, recs[i], "text/plain");
            if (r) got[i] = {r->status, json::parse(r->body, nullptr, false)};
        });
    for (auto& t : clients) t.join();
    for (size_t i = 0; i < recs.size(); ++i) {
        EXPECT_EQ(got[i].status, 200) << got[i].body.dump();
        EXPECT_EQ(got[i].body["score"], gameScore(recs[i]).value());
    }
    EXPECT_EQ(board("all-time").size(), recs.size());
    // Each job was taken once.
    auto db = board::openConnection(db_);
    EXPECT_EQ(db->run("SELECT COUNT(*) FROM runs WHERE attempts = 1 AND state = 'accepted'").at(0).integer(0),
              static_cast<int64_t>(recs.size()));
}

TEST_P(BoardServer, MigratesAnOlderSchemaKeepingItsData) {
    auto db = board::openConnection(db_);
    EXPECT_EQ(board::schemaVersion(*db), 0);
    ASSERT_EQ(board::migrate(*db, 1), 1);
    db->run("INSERT INTO players (name, name_key, token_hash, created) VALUES ($1, $2, $3, $4)",
            {std::string("Ann"), std::string("ann"), board::Token::hash(std::string(32, 'a')), int64_t{1}});
    // The server brings it to the latest schema and knows the player by her token.
    start();
    EXPECT_EQ(board::schemaVersion(*db), board::latestSchemaVersion());
    EXPECT_EQ(call("GET", "/v1/players/me", "", std::string(32, 'a')).body["name"], "Ann");
    EXPECT_EQ(board::migrate(*db), board::latestSchemaVersion());
    Answer a = submit(std::string(32, 'a'), *run_);
    EXPECT_EQ(a.body["accepted"], true);
    EXPECT_EQ(call("GET", "/v1/achievements", "", std::string(32, 'a')).body["achievements"][0]["unlocked"], true);
}

INSTANTIATE_TEST_SUITE_P(Engines, BoardServer, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const auto& info) { return info.param == Engine::Sqlite ? "Sqlite" : "Postgres"; });

}  // namespace
