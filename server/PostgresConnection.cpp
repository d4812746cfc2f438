#include "server/PostgresConnection.h"

#include <libpq-fe.h>

#include <cstring>

namespace board {
namespace {

struct Result {
    PGresult* r;
    ~Result() { PQclear(r); }
};

[[noreturn]] void fail(const std::string& what, PGconn* conn, PGresult* r) {
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    std::string code = state ? state : "";
    // 40001 serialization failure, 40P01 deadlock, 55P03 lock not available.
    throw SqlError(what + ": " + PQerrorMessage(conn), code == "40001" || code == "40P01" || code == "55P03", code == "23505");
}

void check(PGconn* conn, PGresult* r, const std::string& what) {
    ExecStatusType s = PQresultStatus(r);
    if (s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK) return;
    fail(what, conn, r);
}

}  // namespace

PostgresConnection::PostgresConnection(const std::string& url) {
    conn_ = PQconnectdb(url.c_str());
    if (PQstatus(conn_) != CONNECTION_OK) {
        std::string why = PQerrorMessage(conn_);
        PQfinish(conn_);
        conn_ = nullptr;
        throw SqlError("cannot connect to PostgreSQL: " + why, false, false);
    }
    Result r{PQexec(conn_, "SET client_min_messages = warning")};
    check(conn_, r.r, "settings");
}

PostgresConnection::~PostgresConnection() { PQfinish(conn_); }

SqlRows PostgresConnection::run(const std::string& sql, const std::vector<SqlValue>& params) {
    auto found = prepared_.find(sql);
    if (found == prepared_.end()) {
        std::string name = "s" + std::to_string(prepared_.size());
        Result r{PQprepare(conn_, name.c_str(), sql.c_str(), 0, nullptr)};
        check(conn_, r.r, "prepare");
        found = prepared_.emplace(sql, name).first;
    }
    std::vector<std::string> texts(params.size());
    std::vector<const char*> values(params.size(), nullptr);
    for (size_t i = 0; i < params.size(); ++i) {
        if (const auto* n = std::get_if<int64_t>(&params[i])) texts[i] = std::to_string(*n);
        else if (const auto* s = std::get_if<std::string>(&params[i])) texts[i] = *s;
        else continue;
        values[i] = texts[i].c_str();
    }
    Result r{PQexecPrepared(conn_, found->second.c_str(), static_cast<int>(params.size()), values.data(), nullptr, nullptr, 0)};
    check(conn_, r.r, "statement");
    SqlRows rows;
    const int n = PQntuples(r.r), m = PQnfields(r.r);
    rows.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        SqlRow row;
        for (int c = 0; c < m; ++c) {
            if (PQgetisnull(r.r, i, c)) row.columns.emplace_back();
            else row.columns.emplace_back(std::string(PQgetvalue(r.r, i, c), static_cast<size_t>(PQgetlength(r.r, i, c))));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

void PostgresConnection::begin() {
    script("BEGIN");
    inTransaction_ = true;
}

void PostgresConnection::commit() {
    inTransaction_ = false;
    script("COMMIT");
}

void PostgresConnection::rollback() {
    if (!inTransaction_ && PQtransactionStatus(conn_) == PQTRANS_IDLE) return;
    inTransaction_ = false;
    Result r{PQexec(conn_, "ROLLBACK")};
}

void PostgresConnection::script(const std::string& sql) {
    Result r{PQexec(conn_, sql.c_str())};
    check(conn_, r.r, "script");
}

}  // namespace board
