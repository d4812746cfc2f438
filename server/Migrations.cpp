#include "server/Migrations.h"

#include <ctime>
#include <string>
#include <vector>

namespace board {
namespace {

// Written once for both engines: {id} is each one's own auto-numbered key, {int} a 64-bit integer.
const std::vector<std::string>& steps() {
    static const std::vector<std::string> all = {
        // 1: players, runs (each one a verification job), the boards and their rank counts.
        R"(CREATE TABLE settings (name TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE players (id {id}, name TEXT NOT NULL, name_key TEXT NOT NULL UNIQUE, token_hash TEXT NOT NULL UNIQUE,
  created {int} NOT NULL, failures {int} NOT NULL DEFAULT 0, slowed_until {int} NOT NULL DEFAULT 0);
CREATE TABLE runs (id {id}, player_id {int} NOT NULL REFERENCES players (id), digest TEXT NOT NULL UNIQUE,
  recording TEXT NOT NULL, seed TEXT NOT NULL, build TEXT NOT NULL, submitted {int} NOT NULL, state TEXT NOT NULL,
  claimed {int}, claimed_at {int}, attempts {int} NOT NULL DEFAULT 0, score {int}, carrots {int}, reason TEXT,
  week TEXT NOT NULL, day TEXT);
CREATE INDEX runs_queue ON runs (state, id);
CREATE TABLE board_scores (board TEXT NOT NULL, period TEXT NOT NULL, player_id {int} NOT NULL REFERENCES players (id),
  score {int} NOT NULL, run_id {int} NOT NULL, PRIMARY KEY (board, period, player_id));
CREATE INDEX board_order ON board_scores (board, period, score, run_id);
CREATE TABLE score_buckets (board TEXT NOT NULL, period TEXT NOT NULL, bucket {int} NOT NULL, n {int} NOT NULL,
  PRIMARY KEY (board, period, bucket));)",
        // 2: achievements, each from a verified run that reached it.
        R"(CREATE TABLE achievements (player_id {int} NOT NULL REFERENCES players (id), achievement TEXT NOT NULL,
  run_id {int} NOT NULL, PRIMARY KEY (player_id, achievement));)",
    };
    return all;
}

std::string forDialect(std::string sql, Dialect d) {
    auto replace = [&](const std::string& from, const std::string& to) {
        for (size_t at = sql.find(from); at != std::string::npos; at = sql.find(from, at + to.size())) sql.replace(at, from.size(), to);
    };
    replace("{id}", d == Dialect::Postgres ? "BIGSERIAL PRIMARY KEY" : "INTEGER PRIMARY KEY AUTOINCREMENT");
    replace("{int}", d == Dialect::Postgres ? "BIGINT" : "INTEGER");
    return sql;
}

void ensureTable(SqlConnection& c) {
    c.script("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, applied BIGINT NOT NULL)");
}

}  // namespace

int latestSchemaVersion() { return static_cast<int>(steps().size()); }

int schemaVersion(SqlConnection& c) {
    ensureTable(c);
    SqlRows r = c.run("SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
    return static_cast<int>(r.at(0).integer(0));
}

int migrate(SqlConnection& c, int upTo) {
    if (upTo < 0 || upTo > latestSchemaVersion()) upTo = latestSchemaVersion();
    ensureTable(c);
    for (;;) {
        c.begin();
        try {
            // Two servers starting together: the second waits here, then finds the step done.
            if (c.dialect() == Dialect::Postgres) c.run("SELECT pg_advisory_xact_lock(7461)");
            int at = static_cast<int>(c.run("SELECT COALESCE(MAX(version), 0) FROM schema_migrations").at(0).integer(0));
            if (at >= upTo) {
                c.commit();
                return at;
            }
            c.script(forDialect(steps()[static_cast<size_t>(at)], c.dialect()));
            c.run("INSERT INTO schema_migrations (version, applied) VALUES ($1, $2)",
                  {int64_t{at + 1}, static_cast<int64_t>(std::time(nullptr))});
            c.commit();
        } catch (...) {
            c.rollback();
            throw;
        }
    }
}

}  // namespace board
