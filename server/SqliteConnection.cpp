#include "server/SqliteConnection.h"

#include <sqlite3.h>

namespace board {

SqliteConnection::SqliteConnection(const std::string& path) {
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        std::string why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close(db_);
        db_ = nullptr;
        throw SqlError("cannot open " + path + ": " + why, false, false);
    }
    // A writer waits for another rather than failing at once.
    sqlite3_busy_timeout(db_, 10000);
    script("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
}

SqliteConnection::~SqliteConnection() {
    for (auto& [sql, stmt] : prepared_) sqlite3_finalize(stmt);
    sqlite3_close(db_);
}

void SqliteConnection::fail(const std::string& what, int code) {
    int primary = code & 0xff;
    throw SqlError(what + ": " + sqlite3_errmsg(db_), primary == SQLITE_BUSY || primary == SQLITE_LOCKED,
                   code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY);
}

SqlRows SqliteConnection::run(const std::string& sql, const std::vector<SqlValue>& params) {
    sqlite3_stmt*& stmt = prepared_[sql];
    if (!stmt) {
        int rc = sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        if (rc != SQLITE_OK) {
            prepared_.erase(sql);
            fail("prepare", rc);
        }
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    for (size_t i = 0; i < params.size(); ++i) {
        // Bound by name: "$2" may come before "$1" in the text.
        int at = sqlite3_bind_parameter_index(stmt, ("$" + std::to_string(i + 1)).c_str());
        if (at == 0) continue;
        const SqlValue& v = params[i];
        int rc = SQLITE_OK;
        if (std::holds_alternative<int64_t>(v)) rc = sqlite3_bind_int64(stmt, at, std::get<int64_t>(v));
        else if (const auto* s = std::get_if<std::string>(&v)) rc = sqlite3_bind_text(stmt, at, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
        else rc = sqlite3_bind_null(stmt, at);
        if (rc != SQLITE_OK) fail("bind", rc);
    }
    SqlRows rows;
    const int n = sqlite3_column_count(stmt);
    for (;;) {
        int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) {
            int ext = sqlite3_extended_errcode(db_);
            sqlite3_reset(stmt);
            fail("step", ext);
        }
        SqlRow row;
        row.columns.reserve(static_cast<size_t>(n));
        for (int c = 0; c < n; ++c) {
            if (sqlite3_column_type(stmt, c) == SQLITE_NULL) {
                row.columns.emplace_back();
            } else {
                auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                row.columns.emplace_back(std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt, c))));
            }
        }
        rows.push_back(std::move(row));
    }
    sqlite3_reset(stmt);
    return rows;
}

void SqliteConnection::begin() { run("BEGIN IMMEDIATE", {}); }
void SqliteConnection::commit() { run("COMMIT", {}); }
void SqliteConnection::rollback() {
    if (!sqlite3_get_autocommit(db_)) run("ROLLBACK", {});
}

void SqliteConnection::script(const std::string& sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::string why = err ? err : "?";
        sqlite3_free(err);
        throw SqlError("script: " + why, false, false);
    }
}

}  // namespace board
