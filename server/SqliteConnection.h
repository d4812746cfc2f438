#pragma once
#include <map>

#include "server/Sql.h"

struct sqlite3;
struct sqlite3_stmt;

namespace board {

// One SQLite connection in WAL mode, so that readers never wait for the one writer.
class SqliteConnection : public SqlConnection {
public:
    explicit SqliteConnection(const std::string& path);
    ~SqliteConnection() override;
    Dialect dialect() const override { return Dialect::Sqlite; }
    SqlRows run(const std::string& sql, const std::vector<SqlValue>& params) override;
    void begin() override;
    void commit() override;
    void rollback() override;
    void script(const std::string& sql) override;

private:
    [[noreturn]] void fail(const std::string& what, int code);
    sqlite3* db_ = nullptr;
    std::map<std::string, sqlite3_stmt*> prepared_;
};

}  // namespace board
