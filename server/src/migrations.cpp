/*
 * Brings a database up to the schema built into this program, one numbered step at a time.
 * ReadSchemaState makes sure the bookkeeping table exists, then compares the versions recorded
 * there with the built-in list. ApplyMigrations starts from that result and runs each missing
 * version in a transaction of its own, which also records it, so a failure partway keeps the
 * versions already committed and a later run continues from there.
 */
#include "migrations.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "store_run.h"

namespace kxs {
namespace {

std::int64_t NowMsForSchema() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Each migration is a list of statements, numbered from 1 by its place here.
const std::vector<std::vector<const char*>>& Migrations() {
  // Only append to this list, since databases record an entry by its place. With a new entry put
  // in front of these two, a database holding versions 1 and 2 would lack only 3, which is now the
  // old second entry, and the new one would never run there.
  static const std::vector<std::vector<const char*>> migrations = {
      {
          "CREATE TABLE IF NOT EXISTS users ("
          " id TEXT PRIMARY KEY, username TEXT NOT NULL UNIQUE,"
          " display_name TEXT NOT NULL, avatar_url TEXT NOT NULL, lang_tag TEXT NOT NULL,"
          " location TEXT NOT NULL, timezone TEXT NOT NULL, metadata TEXT NOT NULL,"
          " create_ms BIGINT NOT NULL, update_ms BIGINT NOT NULL)",
          "CREATE TABLE IF NOT EXISTS user_devices ("
          " device_hash TEXT PRIMARY KEY, user_id TEXT NOT NULL, create_ms BIGINT NOT NULL)",
          "CREATE INDEX IF NOT EXISTS user_devices_user ON user_devices (user_id)",
          "CREATE TABLE IF NOT EXISTS storage ("
          " user_id TEXT NOT NULL, collection TEXT NOT NULL, object_key TEXT NOT NULL,"
          " value TEXT NOT NULL, version TEXT NOT NULL,"
          " permission_read INTEGER NOT NULL, permission_write INTEGER NOT NULL,"
          " create_ms BIGINT NOT NULL, update_ms BIGINT NOT NULL,"
          " PRIMARY KEY (user_id, collection, object_key))",
          "CREATE TABLE IF NOT EXISTS lb_record ("
          " board TEXT NOT NULL, owner_id TEXT NOT NULL, username TEXT NOT NULL,"
          " score BIGINT NOT NULL, subscore BIGINT NOT NULL, num_score BIGINT NOT NULL,"
          " metadata TEXT NOT NULL, create_ms BIGINT NOT NULL, update_ms BIGINT NOT NULL,"
          " PRIMARY KEY (board, owner_id))",
          "CREATE INDEX IF NOT EXISTS lb_record_order ON lb_record (board, score, subscore, "
          "owner_id)",
          // Each bucket's count is split over a few rows (by owner), so players whose scores
          // move through the same bucket at the same moment do not queue on one row's lock.
          "CREATE TABLE IF NOT EXISTS lb_bucket ("
          " board TEXT NOT NULL, level INTEGER NOT NULL, bucket BIGINT NOT NULL, shard INTEGER NOT "
          "NULL,"
          " n BIGINT NOT NULL, PRIMARY KEY (board, level, bucket, shard))",
          "CREATE TABLE IF NOT EXISTS revoked_token ("
          " token_id TEXT PRIMARY KEY, expires_ms BIGINT NOT NULL)",
      },
      {
          // Players an operator banned: their sessions are refused and their records are off
          // the boards.
          "CREATE TABLE IF NOT EXISTS banned_user ("
          " user_id TEXT PRIMARY KEY, banned_ms BIGINT NOT NULL)",
          "CREATE INDEX IF NOT EXISTS lb_record_owner ON lb_record (owner_id)",
      },
  };
  return migrations;
}

// Racing servers may both try to create the same table; the loser looks again.
const RetryPolicy kSchemaRace{5, false, true, std::chrono::microseconds(100000)};

void EnsureTable(Database& db) {
  RunTransaction(
      db, Access::Write,
      [](SqlTransaction& t) {
        t.Exec(
            "CREATE TABLE IF NOT EXISTS schema_migrations ("
            " version BIGINT PRIMARY KEY, applied_ms BIGINT NOT NULL)");
        t.Commit();
      },
      kSchemaRace);
}

}  // namespace

std::int64_t KnownSchemaVersion() { return static_cast<std::int64_t>(Migrations().size()); }

SchemaState ReadSchemaState(Database& db) {
  // Must come first, because the SELECT below needs the table. Even a plain look at the state can
  // therefore write to the database.
  EnsureTable(db);
  SchemaState state;
  state.known = KnownSchemaVersion();
  const std::vector<std::int64_t> applied = RunTransaction(db, Access::Read, [](SqlTransaction& t) {
    std::vector<std::int64_t> versions;
    for (const SqlRow& row : t.Exec("SELECT version FROM schema_migrations").rows)
      versions.push_back(row.Int(0));
    return versions;
  });
  // The SELECT gives no order, so the highest version is searched for; with no rows it stays 0.
  for (const std::int64_t v : applied) state.applied = std::max(state.applied, v);
  // Looks for every version, not just those above the highest, so gaps show up: with only version
  // 2 recorded, applied is 2 and missing is {1}. The result is in ascending order and stays within
  // 1 to known.
  for (std::int64_t v = 1; v <= state.known; ++v)
    if (std::find(applied.begin(), applied.end(), v) == applied.end()) state.missing.push_back(v);
  return state;
}

SchemaState ApplyMigrations(Database& db) {
  SchemaState state = ReadSchemaState(db);
  if (state.Newer())
    throw std::runtime_error("the database has schema version " + std::to_string(state.applied) +
                             ", newer than this server's " + std::to_string(state.known) +
                             ": run the newer server (or restore the backup taken before its "
                             "upgrade)");
  // Ascending order matters: version 2 indexes lb_record, which version 1 creates.
  for (const std::int64_t version : state.missing) {
    RunTransaction(
        db, Access::Write,
        [&](SqlTransaction& t) {
          // Another server may have applied it since the state was read.
          if (!t.Exec("SELECT 1 FROM schema_migrations WHERE version = $1", {version}).rows.empty())
            return;
          for (const char* statement : Migrations()[static_cast<std::size_t>(version - 1)])
            t.Exec(statement);
          // Recorded in the same transaction as the statements, so the two are committed together.
          // If two servers both get past the check above, the primary key on version refuses the
          // second insert.
          t.Exec("INSERT INTO schema_migrations (version, applied_ms) VALUES ($1, $2)",
                 {version, NowMsForSchema()});
          t.Commit();
        },
        kSchemaRace);
  }
  // By now each known version is recorded, by this server or another, so the state is updated
  // without reading the table again.
  state.applied = std::max(state.applied, state.known);
  state.missing.clear();
  return state;
}

}  // namespace kxs
