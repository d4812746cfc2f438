#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace board {

// A parameter or a column: SQL NULL, a whole number or text.
using SqlValue = std::variant<std::monostate, int64_t, std::string>;

struct SqlRow {
    std::vector<std::optional<std::string>> columns;
    bool null(size_t i) const { return !columns.at(i); }
    const std::string& text(size_t i) const { return columns.at(i).value(); }
    int64_t integer(size_t i) const { return std::stoll(text(i)); }
};
using SqlRows = std::vector<SqlRow>;

// What went wrong in the database; its text is for the server's log, never for a client.
struct SqlError : std::runtime_error {
    SqlError(const std::string& what, bool retry, bool unique) : std::runtime_error(what), retryable(retry), uniqueViolation(unique) {}
    bool retryable;        // a lock conflict or deadlock: the transaction may be run again
    bool uniqueViolation;  // a unique constraint said no
};

enum class Dialect { Sqlite, Postgres };

// One connection to the board's database. Every statement is prepared once per connection and run with
// bound parameters, written as $1, $2, ... in both dialects.
class SqlConnection {
public:
    virtual ~SqlConnection() = default;
    virtual Dialect dialect() const = 0;
    virtual SqlRows run(const std::string& sql, const std::vector<SqlValue>& params = {}) = 0;
    // A transaction that writes takes the write lock at once (SQLite would otherwise fail to upgrade).
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    // Runs a script of statements with no parameters (migrations only).
    virtual void script(const std::string& sql) = 0;
};

// Opens `where`: a postgresql:// or postgres:// URL, else the path of an SQLite file.
std::unique_ptr<SqlConnection> openConnection(const std::string& where);
bool isPostgresUrl(const std::string& where);

}  // namespace board
