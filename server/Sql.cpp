#include "server/Sql.h"

#include "server/PostgresConnection.h"
#include "server/SqliteConnection.h"

namespace board {

bool isPostgresUrl(const std::string& where) {
    return where.rfind("postgresql://", 0) == 0 || where.rfind("postgres://", 0) == 0;
}

std::unique_ptr<SqlConnection> openConnection(const std::string& where) {
    if (isPostgresUrl(where)) return std::make_unique<PostgresConnection>(where);
    return std::make_unique<SqliteConnection>(where);
}

}  // namespace board
