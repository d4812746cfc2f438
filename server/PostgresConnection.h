#pragma once
#include <map>

#include "server/Sql.h"

struct pg_conn;

namespace board {

// One libpq connection; statements are prepared by name on first use.
class PostgresConnection : public SqlConnection {
public:
    explicit PostgresConnection(const std::string& url);
    ~PostgresConnection() override;
    Dialect dialect() const override { return Dialect::Postgres; }
    SqlRows run(const std::string& sql, const std::vector<SqlValue>& params) override;
    void begin() override;
    void commit() override;
    void rollback() override;
    void script(const std::string& sql) override;

private:
    pg_conn* conn_ = nullptr;
    std::map<std::string, std::string> prepared_;  // SQL text -> statement name
    bool inTransaction_ = false;
};

}  // namespace board
