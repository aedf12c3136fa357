/*
 * Builds the store around its database and score queue, and keeps the tokens and bans that decide
 * whether a session may go on. Logged-out tokens and tokens claimed for a single use share the
 * revoked_token table, so a claimed token also reads as revoked. Expiry times come in as Unix
 * seconds and are stored as milliseconds. Apart from Ready, the queries run through
 * RunTransaction, and those that write commit inside their lambda.
 */
#include "game_store.h"

#include <chrono>

#include "leaderboard_sql.h"
#include "migrations.h"
#include "store_run.h"

namespace kxs {

// Wall-clock time, because the stored stamps must mean the same after a restart and on another
// server. It can step backwards, so durations are measured with steady_clock instead.
std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

GameStore::GameStore(std::unique_ptr<Database> db)
    : db_(std::move(db)),
      scorePosts_(std::make_unique<BatchQueue<ScorePost>>(
          board::kMaxScoreBatch,
          [this](const std::vector<ScorePost*>& posts) { WriteScores(posts); })) {}

GameStore::~GameStore() = default;

void GameStore::Migrate() { ApplyMigrations(*db_); }

bool GameStore::Ready() {
  try {
    // No second try: readiness tells what the database answers now.
    auto t = db_->Begin(false);
    return !t->Exec("SELECT 1").rows.empty();
  } catch (const DbError&) {
    return false;
  }
}

void GameStore::RevokeToken(const std::string& tokenId, std::int64_t expiresAtSec) {
  RunTransaction(*db_, Access::Write, [&](SqlTransaction& t) {
    // Revoking a token twice is no error, and the row keeps its first expiry.
    t.Exec(
        "INSERT INTO revoked_token (token_id, expires_ms) VALUES ($1, $2)"
        " ON CONFLICT (token_id) DO NOTHING",
        {tokenId, expiresAtSec * 1000});
    t.Commit();
    return 0;
  });
}

bool GameStore::IsRevoked(const std::string& tokenId) {
  return RunTransaction(*db_, Access::Read, [&](SqlTransaction& t) {
    return !t.Exec("SELECT 1 FROM revoked_token WHERE token_id = $1", {tokenId}).rows.empty();
  });
}

void GameStore::PruneRevocations(std::int64_t nowSec) {
  RunTransaction(*db_, Access::Write, [&](SqlTransaction& t) {
    // Strictly less: at nowSec 100 a row with expires_ms 100000 stays until a later call.
    t.Exec("DELETE FROM revoked_token WHERE expires_ms < $1", {nowSec * 1000});
    t.Commit();
    return 0;
  });
}

bool GameStore::ClaimToken(const std::string& tokenId, std::int64_t expiresAtSec) {
  return RunTransaction(*db_, Access::Write, [&](SqlTransaction& t) {
    // RETURNING yields a row just when the insert took place. A second claim hits the conflict,
    // gets no row and so answers false, with no separate lookup that two callers could both pass.
    const bool first = !t.Exec(
                             "INSERT INTO revoked_token (token_id, expires_ms) VALUES ($1, $2)"
                             " ON CONFLICT (token_id) DO NOTHING RETURNING token_id",
                             {tokenId, expiresAtSec * 1000})
                            .rows.empty();
    t.Commit();
    return first;
  });
}

bool GameStore::IsBanned(const std::string& userId) {
  return RunTransaction(*db_, Access::Read, [&](SqlTransaction& t) {
    return !t.Exec("SELECT 1 FROM banned_user WHERE user_id = $1", {userId}).rows.empty();
  });
}

// Each of the three branches adds a row for its own reason to refuse, so one row from any of them
// is enough.
bool GameStore::SessionRefused(const std::string& tokenId, const std::string& userId) {
  return RunTransaction(*db_, Access::Read, [&](SqlTransaction& t) {
    // A deleted player's token is refused too: it would write records for nobody.
    return !t.Exec(
                 "SELECT 1 FROM revoked_token WHERE token_id = $1"
                 " UNION ALL SELECT 1 FROM banned_user WHERE user_id = $2"
                 " UNION ALL SELECT 1 WHERE NOT EXISTS (SELECT 1 FROM users WHERE id = $2)",
                 {tokenId, userId})
                .rows.empty();
  });
}

}  // namespace kxs
