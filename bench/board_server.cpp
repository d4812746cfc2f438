// The games server's figures, each through the real server and a real database:
//   - verifying a 10-minute recorded run against the bare headless replay of the same recording;
//   - board queries (the top 100; a player's rank with 5 either side) at 1,000,000 scores, SQLite and
//     PostgreSQL (a cluster started here in a temporary folder);
//   - 200 clients at once signing in, submitting runs and reading boards for 60 s (BOARD_LOAD_SECONDS).
//
//   bench_board_server --benchmark_counters_tabular=true
//
// Times are wall-clock milliseconds; p50/p99 over every request measured.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <thread>

#include "server/BoardStore.h"
#include "server/Sql.h"
#include "support/BoardProcess.h"
#include "support/PostgresCluster.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

fs::path scratch() {
    static fs::path d = [] {
        fs::path p = fs::temp_directory_path() / ("carrot-board-bench-" + std::to_string(getpid()));
        fs::create_directories(p);
        return p;
    }();
    return d;
}

std::string readFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(std::ceil(p * static_cast<double>(v.size()))) - 1)];
}

int shell(const std::string& cmd) { return std::system((cmd + " >/dev/null 2>&1").c_str()); }

std::string record(uint64_t seed, int seconds) {
    fs::path f = scratch() / ("run-" + std::to_string(seed) + "-" + std::to_string(seconds) + ".jsonl");
    if (!fs::exists(f))
        shell(std::string(CARROT_BINARY) + " --headless --autoplay --ads fill=0 --seed " + std::to_string(seed) + " --seconds " +
              std::to_string(seconds) + " --record " + f.string() + " --data-dir " + (scratch() / ("d" + std::to_string(seed))).string());
    return readFile(f);
}

testing_support::PostgresCluster& cluster() {
    static testing_support::PostgresCluster c;
    return c;
}

std::string database(bool postgres, const std::string& name) {
    if (postgres) return cluster().createDatabase(name);
    fs::path f = scratch() / (name + ".sqlite");
    for (const char* ext : {"", "-wal", "-shm"}) fs::remove(f.string() + ext);
    return f.string();
}

// A 10-minute run: the game's own replay of it, then the same recording verified by the server (submitted,
// replayed by a verifier, recorded in SQLite, answered).
void BM_VerifyTenMinuteRun(benchmark::State& state) {
    const std::string rec = record(31, 600);
    const fs::path file = scratch() / "run-31-600.jsonl";
    const std::string db = database(false, "verify");
    testing_support::BoardProcess server(CARROT_BOARD, db, {"--game", CARROT_BINARY, "--verifiers", "1"}, scratch());
    httplib::Client c("127.0.0.1", server.port());
    c.set_read_timeout(120, 0);
    auto player = json::parse(c.Post("/v1/players", "{}", "application/json")->body);
    const httplib::Headers auth = {{"Authorization", "Bearer " + player["token"].get<std::string>()}};
    std::vector<double> bare, verified;
    for (auto _ : state) {
        auto t0 = Clock::now();
        shell(std::string(CARROT_BINARY) + " --headless --replay " + file.string() + " --data-dir " +
              (scratch() / "bare").string() + " --dump " + (scratch() / "bare.json").string());
        auto t1 = Clock::now();
        auto r = c.Post("/v1/runs", auth, rec, "text/plain");
        auto t2 = Clock::now();
        if (!r || r->status != 200 || json::parse(r->body)["accepted"] != true) {
            state.SkipWithError("the run was not verified");
            return;
        }
        bare.push_back(ms(t1 - t0));
        verified.push_back(ms(t2 - t1));
        state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
        // The same recording again would count once: forget it between rounds.
        fs::remove_all(scratch() / "bare");
        board::openConnection(db)->run("DELETE FROM runs");
    }
    state.counters["bare_ms"] = percentile(bare, 0.5);
    state.counters["verify_ms"] = percentile(verified, 0.5);
    state.counters["ratio"] = percentile(verified, 0.5) / percentile(bare, 0.5);
}
BENCHMARK(BM_VerifyTenMinuteRun)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// A board of a million players with scores spread over 0..2,000,000, filled by the database itself.
void fillMillion(board::BoardStore& store) {
    store.transaction([](board::SqlConnection& c) {
        const std::string numbers = "WITH RECURSIVE n(x) AS (SELECT CAST(1 AS BIGINT) UNION ALL SELECT x + 1 FROM n WHERE x < 1000000) ";
        c.run(numbers + "INSERT INTO players (id, name, name_key, token_hash, created) "
                        "SELECT x, 'Player ' || x, 'player ' || x, 'h' || x, 0 FROM n");
        c.run(numbers + "INSERT INTO board_scores (board, period, player_id, score, run_id) "
                        "SELECT 'all-time', '', x, (x * 7919) % 2000003, x FROM n");
        c.run("INSERT INTO score_buckets (board, period, bucket, n) SELECT board, period, score / 1000, COUNT(*) "
              "FROM board_scores GROUP BY board, period, score / 1000");
    });
    store.transaction([](board::SqlConnection& c) { c.run("ANALYZE"); });
}

void BM_BoardQueriesAtAMillion(benchmark::State& state) {
    const bool postgres = state.range(0) == 1;
    state.SetLabel(postgres ? "PostgreSQL" : "SQLite");
    board::BoardStore store(database(postgres, "million"), 2);
    fillMillion(store);
    std::mt19937 rng(7);
    std::vector<double> top, around;
    for (auto _ : state) {
        for (int i = 0; i < 500; ++i) {
            auto t0 = Clock::now();
            auto t = store.top("all-time", "", 100);
            auto t1 = Clock::now();
            auto a = store.around("all-time", "", 1 + static_cast<int64_t>(rng() % 1000000), 5);
            auto t2 = Clock::now();
            if (t.size() != 100 || a.size() < 6) {
                state.SkipWithError("the board is not full");
                return;
            }
            top.push_back(ms(t1 - t0));
            around.push_back(ms(t2 - t1));
        }
    }
    state.counters["top100_p50_ms"] = percentile(top, 0.5);
    state.counters["top100_p99_ms"] = percentile(top, 0.99);
    state.counters["around_p50_ms"] = percentile(around, 0.5);
    state.counters["around_p99_ms"] = percentile(around, 0.99);
}
BENCHMARK(BM_BoardQueriesAtAMillion)->Arg(0)->Arg(1)->Iterations(4)->Unit(benchmark::kMillisecond);

// 200 clients, each signing in, then submitting a run and reading the top and its own rank, over and over.
void BM_TwoHundredClients(benchmark::State& state) {
    const bool postgres = state.range(0) == 1;
    state.SetLabel(postgres ? "PostgreSQL" : "SQLite");
    const char* env = std::getenv("BOARD_LOAD_SECONDS");
    const double seconds = env ? std::atof(env) : 60.0;
    const std::string db = database(postgres, "load");
    const std::vector<std::string> base = {record(41, 5), record(42, 5), record(43, 5), record(44, 5)};
    testing_support::BoardProcess server(CARROT_BOARD, db,
                                         {"--game", CARROT_BINARY, "--verifiers", "6", "--threads", "256", "--connections", "32",
                                          "--requests-per-minute", "1000000", "--signups-per-minute", "1000000",
                                          "--runs-per-minute", "1000000", "--wait", "60"},
                                         scratch());
    std::mutex m;
    std::map<std::string, std::vector<double>> lat;
    std::atomic<long> errors{0}, accepted{0};
    std::map<int64_t, int64_t> bestOf;  // player -> best accepted score
    for (auto _ : state) {
        const auto until = Clock::now() + std::chrono::duration<double>(seconds);
        std::vector<std::thread> clients;
        for (int k = 0; k < 200; ++k)
            clients.emplace_back([&, k] {
                httplib::Client c("127.0.0.1", server.port());
                c.set_read_timeout(90, 0);
                c.set_keep_alive(true);
                std::map<std::string, std::vector<double>> mine;
                auto timed = [&](const char* what, auto fn) {
                    auto t0 = Clock::now();
                    auto r = fn();
                    mine[what].push_back(ms(Clock::now() - t0));
                    if (!r || r->status >= 300) {
                        // The first few, said: what failed and how.
                        if (++errors <= 5)
                            std::fprintf(stderr, "%s: %s\n", what,
                                         r ? (std::to_string(r->status) + " " + r->body.substr(0, 200)).c_str()
                                           : httplib::to_string(r.error()).c_str());
                    }
                    return r;
                };
                auto s = timed("sign-in", [&] { return c.Post("/v1/players", "{}", "application/json"); });
                if (!s || s->status != 201) return;
                json p = json::parse(s->body);
                const httplib::Headers auth = {{"Authorization", "Bearer " + p["token"].get<std::string>()}};
                int64_t best = -1;
                for (int n = 0; Clock::now() < until; ++n) {
                    // A move of the pointer on the start screen makes each recording its own, the run the same.
                    std::string rec = base[static_cast<size_t>(n + k) % base.size()];
                    rec.insert(rec.find('\n') + 1, json{{"frame", 1}, {"pointer", "move"}, {"x", k}, {"y", n}}.dump() + "\n");
                    auto r = timed("submit", [&] { return c.Post("/v1/runs", auth, rec, "text/plain"); });
                    if (r && r->status == 200) {
                        json a = json::parse(r->body);
                        if (a["accepted"] == true) {
                            ++accepted;
                            best = std::max(best, a["score"].get<int64_t>());
                        } else {
                            ++errors;
                        }
                    }
                    timed("top", [&] { return c.Get("/v1/boards/all-time?top=10"); });
                    timed("around", [&] { return c.Get("/v1/boards/weekly?around=me", auth); });
                }
                std::lock_guard l(m);
                for (auto& [what, v] : mine) lat[what].insert(lat[what].end(), v.begin(), v.end());
                if (best >= 0) bestOf[p["player"].get<int64_t>()] = best;
            });
        for (auto& t : clients) t.join();
    }
    // Nothing lost: every accepted run is in the database, and each player's board entry is their best.
    auto c = board::openConnection(db);
    const int64_t held = c->run("SELECT COUNT(*) FROM runs WHERE state = 'accepted'").at(0).integer(0);
    long lost = std::labs(held - accepted.load());
    for (auto& [player, best] : bestOf) {
        auto r = c->run("SELECT score FROM board_scores WHERE board = 'all-time' AND player_id = $1", {player});
        if (r.empty() || r[0].integer(0) != best) ++lost;
    }
    state.counters["errors"] = static_cast<double>(errors.load());
    state.counters["lost"] = static_cast<double>(lost);
    state.counters["runs"] = static_cast<double>(accepted.load());
    for (auto& [what, v] : lat) {
        state.counters[what + "_n"] = static_cast<double>(v.size());
        state.counters[what + "_p99_ms"] = percentile(v, 0.99);
    }
}
BENCHMARK(BM_TwoHundredClients)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
