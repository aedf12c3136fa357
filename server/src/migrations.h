// The database's schema, as numbered migrations recorded in the table schema_migrations.
//
// A server applies the migrations the database lacks when it starts (several servers starting
// together are safe: the losers of the race look again), and refuses a database that has a
// migration this binary does not know: an older binary would write rows a newer schema no
// longer means. An operator may look and apply by hand with `kestrix-server migrate status|up`.
// Never edit a migration that has shipped: add the next one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sql.h"

namespace kxs {

struct SchemaState {
  std::int64_t applied = 0;           // the highest migration the database has
  std::int64_t known = 0;             // the highest migration this binary has
  std::vector<std::int64_t> missing;  // known to the binary, not yet in the database
  bool Newer() const { return applied > known; }
};

// The highest migration this binary has.
std::int64_t KnownSchemaVersion();

// Reads the database's migrations (an empty database has none). Throws DbError.
SchemaState ReadSchemaState(Database& db);

// Applies every missing migration in order; throws DbError, or std::runtime_error naming both
// versions when the database is newer than this binary (nothing is changed then).
SchemaState ApplyMigrations(Database& db);

}  // namespace kxs
