#pragma once
#include "server/Sql.h"

namespace board {

// The schema is a numbered list of steps; a database records the steps it has had and gets the rest.
int latestSchemaVersion();
int schemaVersion(SqlConnection& c);
// Brings the database up to `upTo` (the latest by default), each step in its own transaction; more than one
// server may start at once. Returns the version reached.
int migrate(SqlConnection& c, int upTo = -1);

}  // namespace board
