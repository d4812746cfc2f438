#include "server/BoardStore.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <type_traits>

#include "server/Migrations.h"
#include "server/PlayerName.h"
#include "server/Token.h"

namespace board {

// A connection taken from the pool for one operation; back in the pool after it, unless it failed in a
// way that leaves it unusable.
class BoardStore::Lease {
public:
    explicit Lease(BoardStore& s) : store_(s), c_(s.take()) {}
    ~Lease() {
        if (c_) store_.give(std::move(c_));
    }
    SqlConnection& operator*() { return *c_; }
    void discard() { c_.reset(); }

private:
    BoardStore& store_;
    std::unique_ptr<SqlConnection> c_;
};

BoardStore::BoardStore(const std::string& where, int connections)
    : where_(where), dialect_(isPostgresUrl(where) ? Dialect::Postgres : Dialect::Sqlite), capacity_(std::max(1, connections)) {
    auto c = openConnection(where_);
    migrate(*c);
    idle_.push_back(std::move(c));
    open_ = 1;
}

BoardStore::~BoardStore() = default;

std::unique_ptr<SqlConnection> BoardStore::take() {
    std::unique_lock lock(mutex_);
    freed_.wait(lock, [&] { return !idle_.empty() || open_ < capacity_; });
    if (!idle_.empty()) {
        auto c = std::move(idle_.back());
        idle_.pop_back();
        return c;
    }
    ++open_;
    lock.unlock();
    try {
        return openConnection(where_);
    } catch (...) {
        std::lock_guard again(mutex_);
        --open_;
        freed_.notify_one();
        throw;
    }
}

void BoardStore::give(std::unique_ptr<SqlConnection> c) {
    std::lock_guard lock(mutex_);
    if (c) idle_.push_back(std::move(c));
    else --open_;
    freed_.notify_one();
}

template <class F>
auto BoardStore::write(F&& fn) {
    Lease c(*this);
    for (int attempt = 0;; ++attempt) {
        try {
            (*c).begin();
            if constexpr (std::is_void_v<decltype(fn(*c))>) {
                fn(*c);
                (*c).commit();
                return;
            } else {
                auto result = fn(*c);
                (*c).commit();
                return result;
            }
        } catch (const SqlError& e) {
            try {
                (*c).rollback();
            } catch (...) {
                c.discard();
                throw;
            }
            // A deadlock or lock conflict between verifiers: run the transaction again.
            if (e.retryable && attempt < 8) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2 << attempt));
                continue;
            }
            throw;
        } catch (...) {
            try {
                (*c).rollback();
            } catch (...) {
                c.discard();
            }
            throw;
        }
    }
}

template <class F>
auto BoardStore::read(F&& fn) {
    Lease c(*this);
    try {
        return fn(*c);
    } catch (...) {
        c.discard();
        throw;
    }
}

BoardStore::NameResult BoardStore::createPlayer(const std::string& name, const std::string& tokenHash, int64_t now, Player& out) {
    return write([&](SqlConnection& c) {
        SqlRows r = c.run(
            "INSERT INTO players (name, name_key, token_hash, created) VALUES ($1, $2, $3, $4) "
            "ON CONFLICT (name_key) DO NOTHING RETURNING id",
            {name, PlayerName::foldKey(name), tokenHash, now});
        if (r.empty()) return NameResult::Taken;
        out = Player{r[0].integer(0), name, 0, 0};
        return NameResult::Ok;
    });
}

std::optional<Player> BoardStore::playerByToken(const std::string& tokenHash) {
    return read([&](SqlConnection& c) -> std::optional<Player> {
        SqlRows r = c.run("SELECT id, name, failures, slowed_until FROM players WHERE token_hash = $1", {tokenHash});
        if (r.empty()) return std::nullopt;
        return Player{r[0].integer(0), r[0].text(1), r[0].integer(2), r[0].integer(3)};
    });
}

BoardStore::NameResult BoardStore::rename(int64_t playerId, const std::string& name) {
    return write([&](SqlConnection& c) {
        const std::string key = PlayerName::foldKey(name);
        SqlRows owner = c.run("SELECT id FROM players WHERE name_key = $1", {key});
        if (!owner.empty() && owner[0].integer(0) != playerId) return NameResult::Taken;
        c.run("UPDATE players SET name = $1, name_key = $2 WHERE id = $3", {name, key, playerId});
        return NameResult::Ok;
    });
}

BoardStore::Submitted BoardStore::submitRun(int64_t playerId, const std::string& digest, const std::string& recording,
                                            const std::string& seed, const std::string& build, int64_t now,
                                            std::optional<int64_t> claimed, const std::string& week,
                                            const std::optional<std::string>& day) {
    return write([&](SqlConnection& c) {
        SqlRows r = c.run(
            "INSERT INTO runs (player_id, digest, recording, seed, build, submitted, state, claimed, week, day) "
            "VALUES ($1, $2, $3, $4, $5, $6, 'queued', $7, $8, $9) ON CONFLICT (digest) DO NOTHING RETURNING id",
            {playerId, digest, recording, seed, build, now, claimed ? SqlValue(*claimed) : SqlValue(),
             week, day ? SqlValue(*day) : SqlValue()});
        if (!r.empty()) return Submitted{r[0].integer(0), false};
        SqlRows held = c.run("SELECT id FROM runs WHERE digest = $1", {digest});
        return Submitted{held.at(0).integer(0), true};
    });
}

std::optional<RunState> BoardStore::run(int64_t runId) {
    return read([&](SqlConnection& c) -> std::optional<RunState> {
        SqlRows r = c.run("SELECT id, state, score, carrots, claimed, reason, day, player_id FROM runs WHERE id = $1", {runId});
        if (r.empty()) return std::nullopt;
        RunState s;
        s.id = r[0].integer(0);
        s.state = r[0].text(1);
        if (!r[0].null(2)) s.score = r[0].integer(2);
        if (!r[0].null(3)) s.carrots = r[0].integer(3);
        if (!r[0].null(4)) s.claimed = r[0].integer(4);
        if (!r[0].null(5)) s.reason = r[0].text(5);
        s.daily = !r[0].null(6);
        s.playerId = r[0].integer(7);
        return s;
    });
}

std::optional<Job> BoardStore::claimJob(int64_t now, int64_t staleAfter) {
    return write([&](SqlConnection& c) -> std::optional<Job> {
        // On PostgreSQL each verifier skips the rows another holds; SQLite has one writer at a time anyway.
        const char* lock = c.dialect() == Dialect::Postgres ? " FOR UPDATE SKIP LOCKED" : "";
        SqlRows r = c.run(std::string("UPDATE runs SET state = 'running', claimed_at = $1, attempts = attempts + 1 "
                                      "WHERE id = (SELECT id FROM runs WHERE state = 'queued' "
                                      "OR (state = 'running' AND claimed_at < $2) ORDER BY id LIMIT 1") +
                              lock + ") RETURNING id, player_id, recording, build, claimed, day",
                          {now, now - staleAfter});
        if (r.empty()) return std::nullopt;
        Job j{r[0].integer(0), r[0].integer(1), r[0].text(2), r[0].text(3), std::nullopt, std::nullopt};
        if (!r[0].null(4)) j.claimed = r[0].integer(4);
        if (!r[0].null(5)) j.day = r[0].text(5);
        return j;
    });
}

int64_t BoardStore::rankOf(SqlConnection& c, const std::string& board, const std::string& period, int64_t score, int64_t runId) {
    const int64_t bucket = score / kBucket;
    int64_t above = c.run("SELECT COALESCE(SUM(n), 0) FROM score_buckets WHERE board = $1 AND period = $2 AND bucket > $3",
                          {board, period, bucket})
                        .at(0)
                        .integer(0);
    above += c.run("SELECT COUNT(*) FROM board_scores WHERE board = $1 AND period = $2 AND score > $3 AND score < $4",
                   {board, period, score, (bucket + 1) * kBucket})
                 .at(0)
                 .integer(0);
    // A tie goes to the run that came first.
    above += c.run("SELECT COUNT(*) FROM board_scores WHERE board = $1 AND period = $2 AND score = $3 AND run_id < $4",
                   {board, period, score, runId})
                 .at(0)
                 .integer(0);
    return above + 1;
}

void BoardStore::enterBoard(SqlConnection& c, const std::string& board, const std::string& period, int64_t playerId,
                            int64_t score, int64_t runId) {
    SqlRows held = c.run("SELECT score FROM board_scores WHERE board = $1 AND period = $2 AND player_id = $3",
                         {board, period, playerId});
    if (!held.empty() && held[0].integer(0) >= score) return;
    auto count = [&](int64_t s, int64_t by) {
        c.run("INSERT INTO score_buckets (board, period, bucket, n) VALUES ($1, $2, $3, $4) "
              "ON CONFLICT (board, period, bucket) DO UPDATE SET n = score_buckets.n + $4",
              {board, period, s / kBucket, by});
    };
    if (held.empty()) {
        c.run("INSERT INTO board_scores (board, period, player_id, score, run_id) VALUES ($1, $2, $3, $4, $5)",
              {board, period, playerId, score, runId});
    } else {
        c.run("UPDATE board_scores SET score = $1, run_id = $2 WHERE board = $3 AND period = $4 AND player_id = $5",
              {score, runId, board, period, playerId});
        count(held[0].integer(0), -1);
    }
    count(score, 1);
}

void BoardStore::putScore(const std::string& board, const std::string& period, int64_t playerId, int64_t score, int64_t runId) {
    write([&](SqlConnection& c) { enterBoard(c, board, period, playerId, score, runId); });
}

void BoardStore::transaction(const std::function<void(SqlConnection&)>& fn) {
    write([&](SqlConnection& c) { fn(c); });
}

void BoardStore::finishJob(int64_t runId, const Verdict& v, int64_t now) {
    write([&](SqlConnection& c) {
        SqlRows r = c.run("SELECT player_id, week, day, state FROM runs WHERE id = $1", {runId});
        if (r.empty() || (r[0].text(3) != "running")) return;  // finished by another verifier meanwhile
        const int64_t player = r[0].integer(0);
        // One verdict at a time per player: two verifiers finishing runs of one player would otherwise race
        // on the player's board entries.
        c.run(c.dialect() == Dialect::Postgres ? "SELECT id FROM players WHERE id = $1 FOR UPDATE"
                                               : "SELECT id FROM players WHERE id = $1",
              {player});
        const std::string reason = v.dailyNote.empty() ? v.reason : v.reason.empty() ? v.dailyNote : v.reason + "; " + v.dailyNote;
        c.run("UPDATE runs SET state = $1, score = $2, carrots = $3, reason = $4 WHERE id = $5",
              {std::string(v.accepted ? "accepted" : "refused"), v.score, v.carrots, reason, runId});
        const bool suspicious = !v.accepted || !v.reason.empty();
        if (suspicious) {
            // Each failure past the third doubles the wait before the next submission (at most an hour).
            SqlRows f = c.run("UPDATE players SET failures = failures + 1 WHERE id = $1 RETURNING failures", {player});
            const int64_t failures = f.at(0).integer(0);
            if (failures >= 3)
                c.run("UPDATE players SET slowed_until = $1 WHERE id = $2",
                      {now + std::min<int64_t>(3600, int64_t{5} << std::min<int64_t>(failures - 3, 10)), player});
        } else {
            c.run("UPDATE players SET failures = 0 WHERE id = $1", {player});
        }
        // Only a daily run the replay played to its end is on its day's board.
        const bool daily = v.accepted && v.dailyScore && !r[0].null(2);
        if (!daily && !r[0].null(2)) c.run("UPDATE runs SET day = NULL WHERE id = $1", {runId});
        if (!v.accepted) return;
        enterBoard(c, "all-time", "", player, v.score, runId);
        enterBoard(c, "weekly", r[0].text(1), player, v.score, runId);
        if (daily) enterBoard(c, "daily", r[0].text(2), player, *v.dailyScore, runId);
        for (const std::string& a : v.achievements)
            c.run("INSERT INTO achievements (player_id, achievement, run_id) VALUES ($1, $2, $3) "
                  "ON CONFLICT (player_id, achievement) DO NOTHING",
                  {player, a, runId});
    });
}

std::vector<BoardEntry> BoardStore::top(const std::string& board, const std::string& period, int64_t n) {
    return read([&](SqlConnection& c) {
        SqlRows r = c.run(
            "SELECT p.name, s.score FROM board_scores s JOIN players p ON p.id = s.player_id "
            "WHERE s.board = $1 AND s.period = $2 ORDER BY s.score DESC, s.run_id LIMIT $3",
            {board, period, n});
        std::vector<BoardEntry> out;
        for (size_t i = 0; i < r.size(); ++i) out.push_back({static_cast<int64_t>(i) + 1, r[i].text(0), r[i].integer(1), false});
        return out;
    });
}

std::vector<BoardEntry> BoardStore::around(const std::string& board, const std::string& period, int64_t playerId, int64_t n) {
    return read([&](SqlConnection& c) {
        std::vector<BoardEntry> out;
        SqlRows mine = c.run(
            "SELECT s.score, s.run_id, p.name FROM board_scores s JOIN players p ON p.id = s.player_id "
            "WHERE s.board = $1 AND s.period = $2 AND s.player_id = $3",
            {board, period, playerId});
        if (mine.empty()) return out;
        const int64_t score = mine[0].integer(0), runId = mine[0].integer(1);
        const int64_t rank = rankOf(c, board, period, score, runId);
        // Each side in two index ranges (the ties, then the strictly better or worse), merged here.
        auto side = [&](const char* ties, const char* beyond) {
            std::vector<std::pair<std::string, int64_t>> got;
            const std::string head = "SELECT p.name, s.score FROM board_scores s JOIN players p ON p.id = s.player_id "
                                     "WHERE s.board = $1 AND s.period = $2 AND ";
            for (auto& row : c.run(head + ties, {board, period, score, runId, n})) got.emplace_back(row.text(0), row.integer(1));
            if (static_cast<int64_t>(got.size()) < n)
                for (auto& row : c.run(head + beyond, {board, period, score, n - static_cast<int64_t>(got.size())}))
                    got.emplace_back(row.text(0), row.integer(1));
            return got;
        };
        auto better = side("s.score = $3 AND s.run_id < $4 ORDER BY s.run_id DESC LIMIT $5",
                           "s.score > $3 ORDER BY s.score, s.run_id DESC LIMIT $4");
        auto worse = side("s.score = $3 AND s.run_id > $4 ORDER BY s.run_id LIMIT $5",
                          "s.score < $3 ORDER BY s.score DESC, s.run_id LIMIT $4");
        for (size_t i = better.size(); i-- > 0;)
            out.push_back({rank - static_cast<int64_t>(i) - 1, better[i].first, better[i].second, false});
        out.push_back({rank, mine[0].text(2), score, true});
        for (size_t i = 0; i < worse.size(); ++i) out.push_back({rank + static_cast<int64_t>(i) + 1, worse[i].first, worse[i].second, false});
        return out;
    });
}

std::vector<std::pair<std::string, int64_t>> BoardStore::achievements(int64_t playerId) {
    return read([&](SqlConnection& c) {
        std::vector<std::pair<std::string, int64_t>> out;
        for (auto& r : c.run("SELECT achievement, run_id FROM achievements WHERE player_id = $1 ORDER BY achievement", {playerId}))
            out.emplace_back(r.text(0), r.integer(1));
        return out;
    });
}

std::string BoardStore::secret() {
    return write([&](SqlConnection& c) {
        SqlRows r = c.run("SELECT value FROM settings WHERE name = 'secret'");
        if (!r.empty()) return r[0].text(0);
        std::string s = Token::generate() + Token::generate();
        c.run("INSERT INTO settings (name, value) VALUES ('secret', $1) ON CONFLICT (name) DO NOTHING", {s});
        return c.run("SELECT value FROM settings WHERE name = 'secret'").at(0).text(0);
    });
}

}  // namespace board
