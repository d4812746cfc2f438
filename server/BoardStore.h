#pragma once
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/Sql.h"

namespace board {

struct Player {
    int64_t id = 0;
    std::string name;
    int64_t failures = 0;
    int64_t slowedUntil = 0;
};

struct BoardEntry {
    int64_t rank = 0;
    std::string name;
    int64_t score = 0;
    bool me = false;
};

// A submitted run as the verifiers see it.
struct Job {
    int64_t id = 0;
    int64_t playerId = 0;
    std::string recording;
    std::string build;
    std::optional<int64_t> claimed;  // the score the client said it made, if it said one
    std::optional<std::string> day;  // the day whose daily run the recording says it is
};

struct RunState {
    int64_t id = 0;
    int64_t playerId = 0;
    std::string state;  // "queued", "running", "accepted", "refused"
    std::optional<int64_t> score, carrots, claimed;
    std::string reason;
    bool daily = false;
};

struct Verdict {
    bool accepted = false;
    int64_t score = 0, carrots = 0;
    std::string reason;
    std::vector<std::string> achievements;
    // The daily run's own score, when the replay's last game was the daily run the recording claims.
    std::optional<int64_t> dailyScore;
    std::string dailyNote;  // why a daily run is not on the daily board; no fault of the run's
};

// The boards' data on SQLite or PostgreSQL, through a pool of connections (one per thread at work). Every
// operation is one transaction; the SQL is the same on both engines except where a comment says otherwise.
class BoardStore {
public:
    // Opens (and migrates) the database at `where` with up to `connections` connections.
    BoardStore(const std::string& where, int connections);
    ~BoardStore();
    Dialect dialect() const { return dialect_; }

    enum class NameResult { Ok, Taken };
    // A new player with `tokenHash`; Taken when the name is someone else's.
    NameResult createPlayer(const std::string& name, const std::string& tokenHash, int64_t now, Player& out);
    std::optional<Player> playerByToken(const std::string& tokenHash);
    NameResult rename(int64_t playerId, const std::string& name);

    // Queues a run; an identical recording (by digest) already held answers with that run instead.
    struct Submitted {
        int64_t runId = 0;
        bool duplicate = false;
    };
    Submitted submitRun(int64_t playerId, const std::string& digest, const std::string& recording, const std::string& seed,
                        const std::string& build, int64_t now, std::optional<int64_t> claimed, const std::string& week,
                        const std::optional<std::string>& day);
    std::optional<RunState> run(int64_t runId);

    // Takes the oldest queued job, or a running one whose verifier has been gone longer than `staleAfter` s.
    std::optional<Job> claimJob(int64_t now, int64_t staleAfter);
    // Records a job's verdict; an accepted run enters the boards of its week, its day (on the day's seed)
    // and all time where it beats the player's best.
    void finishJob(int64_t runId, const Verdict& v, int64_t now);

    std::vector<BoardEntry> top(const std::string& board, const std::string& period, int64_t n);
    // The player's entry with up to `n` entries either side; empty when the player has none there.
    std::vector<BoardEntry> around(const std::string& board, const std::string& period, int64_t playerId, int64_t n);
    std::vector<std::pair<std::string, int64_t>> achievements(int64_t playerId);

    // A random secret kept in the database, made on first use (the daily seeds come from it).
    std::string secret();

    // The width of a rank-count bucket, in points.
    static constexpr int64_t kBucket = 1000;

    // Writes one score directly (benchmarks fill a board so).
    void putScore(const std::string& board, const std::string& period, int64_t playerId, int64_t score, int64_t runId);
    // Runs `fn` in one write transaction on one connection (bulk loading).
    void transaction(const std::function<void(SqlConnection&)>& fn);

private:
    class Lease;
    std::unique_ptr<SqlConnection> take();
    void give(std::unique_ptr<SqlConnection> c);
    template <class F>
    auto write(F&& fn);
    template <class F>
    auto read(F&& fn);
    void enterBoard(SqlConnection& c, const std::string& board, const std::string& period, int64_t playerId, int64_t score,
                    int64_t runId);
    int64_t rankOf(SqlConnection& c, const std::string& board, const std::string& period, int64_t score, int64_t runId);

    std::string where_;
    Dialect dialect_;
    int capacity_, open_ = 0;
    std::mutex mutex_;
    std::condition_variable freed_;
    std::vector<std::unique_ptr<SqlConnection>> idle_;
};

}  // namespace board
