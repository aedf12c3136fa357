// The operator's tools. Every change to lb_record here changes the bucket counts in the same
// transaction, so ranks stay exact after each one.
#include <map>

#include "account_rows.h"
#include "game_store.h"
#include "leaderboard_sql.h"
#include "store_run.h"

namespace kxs {
namespace {

using nlohmann::json;
using namespace board;

bool AccountExists(SqlTransaction& t, const std::string& userId) {
  return !t.Exec("SELECT 1 FROM users WHERE id = $1", {userId}).rows.empty();
}

// Takes every record of `userId` off every board, counts included.
void RemovePlayerRecords(SqlTransaction& t, const std::string& lock, const std::string& userId) {
  // The scores have to be read before the rows go, because the score decides which bucket loses
  // one. The lock keeps a concurrent post from changing a score between this read and the delete.
  const SqlResult rows = t.Exec(
      "SELECT board, score FROM lb_record WHERE owner_id = $1 ORDER BY board" + lock, {userId});
  // Collected per board: a player with records on two boards gives two entries, each taking one
  // off. The map then applies them in board id order, the same order in which WriteScores goes
  // through its boards.
  std::map<std::string, BucketDeltas> deltas;
  for (const SqlRow& row : rows.rows)
    AddToBuckets(deltas[row.Text(0)], row.Int(1), ShardOf(userId), -1);
  t.Exec("DELETE FROM lb_record WHERE owner_id = $1", {userId});
  for (const auto& [boardId, boardDeltas] : deltas) ApplyBuckets(t, boardId, boardDeltas);
}

// A LIKE pattern matching names that start with `text`.
std::string PrefixPattern(const std::string& text) {
  // Escapes the LIKE wildcards and the escape character itself, so that they match literally: a_b
  // becomes a\_b%. An empty text gives just %, which matches any name.
  std::string pattern;
  for (const char c : text) {
    if (c == '%' || c == '_' || c == '\\') pattern.push_back('\\');
    pattern.push_back(c);
  }
  return pattern + "%";
}

}  // namespace

std::vector<Account> GameStore::ListPlayers(int limit, const std::string& afterId) {
  return RunTransaction(*db_, Access::Read, [&](SqlTransaction& t) {
    std::vector<Account> out;
    // Continues from the last id seen rather than from an offset, so accounts created or deleted
    // between two pages do not make the next page skip or repeat others. The caller passes the
    // last id of one page as `afterId` for the next.
    const SqlResult r = t.Exec(
        std::string("SELECT ") + kAccountColumns + " FROM users WHERE id > $1 ORDER BY id LIMIT $2",
        {afterId, std::int64_t{limit}});
    for (const SqlRow& row : r.rows) out.push_back(AccountFrom(row));
    return out;
  });
}

std::vector<Account> GameStore::FindPlayers(const std::string& text, int limit) {
  return RunTransaction(*db_, Access::Read, [&](SqlTransaction& t) {
    std::vector<Account> out;
    // The id must match in full while the username needs just its beginning, and the limit covers
    // both together. ESCAPE names the backslash that PrefixPattern puts in; the doubled one in the
    // source is a single character in the SQL.
    const SqlResult r = t.Exec(std::string("SELECT ") + kAccountColumns +
                                   " FROM users WHERE id = $1 OR username LIKE $2 ESCAPE '\\'"
                                   " ORDER BY username LIMIT $3",
                               {text, PrefixPattern(text), std::int64_t{limit}});
    for (const SqlRow& row : r.rows) out.push_back(AccountFrom(row));
    return out;
  });
}

StoreStatus GameStore::BanPlayer(const std::string& userId) {
  return RunTransaction(*db_, Access::Write, [&](SqlTransaction& t) {
    if (!AccountExists(t, userId)) return StoreStatus::NotFound;
    // Banning someone already banned keeps the first ban's time and still goes on to take off any
    // records found now.
    t.Exec(
        "INSERT INTO banned_user (user_id, banned_ms) VALUES ($1, $2)"
        " ON CONFLICT (user_id) DO NOTHING",
        {userId, NowMs()});
    RemovePlayerRecords(t, std::string(db_->LockForUpdate()), userId);
    t.Commit();
    return StoreStatus::Ok;
  });
}

StoreStatus GameStore::UnbanPlayer(const std::string& userId) {
  return RunTransaction(*db_, Access::Write, [&](SqlTransaction& t) {
    // The deleted row count answers whether there was a ban, so an existing player who is not
    // banned gets NotFound too. Records removed by the ban do not come back.
    if (t.Exec("DELETE FROM banned_user WHERE user_id = $1", {userId}).affected == 0)
      return StoreStatus::NotFound;
    t.Commit();
    return StoreStatus::Ok;
  });
}

StoreStatus GameStore::DeleteRecord(const std::string& boardId, const std::string& ownerId) {
  return RunTransaction(*db_, Access::Write, [&](SqlTransaction& t) {
    // Fetches the score for the bucket change below and locks the row, so the score taken off the
    // counts is the one that is deleted.
    const SqlResult r = t.Exec("SELECT score FROM lb_record WHERE board = $1 AND owner_id = $2" +
                                   std::string(db_->LockForUpdate()),
                               {boardId, ownerId});
    if (r.rows.empty()) return StoreStatus::NotFound;
    t.Exec("DELETE FROM lb_record WHERE board = $1 AND owner_id = $2", {boardId, ownerId});
    BucketDeltas deltas;
    AddToBuckets(deltas, r.rows[0].Int(0), ShardOf(ownerId), -1);
    ApplyBuckets(t, boardId, deltas);
    t.Commit();
    return StoreStatus::Ok;
  });
}

std::int64_t GameStore::WipeBoard(const std::string& boardId) {
  return RunTransaction(*db_, Access::Write, [&](SqlTransaction& t) {
    const std::int64_t removed =
        t.Exec("DELETE FROM lb_record WHERE board = $1", {boardId}).affected;
    // With no records left on the board its counts are simply dropped; there is no need to work
    // out a change for each record.
    t.Exec("DELETE FROM lb_bucket WHERE board = $1", {boardId});
    t.Commit();
    return removed;
  });
}

std::int64_t GameStore::RecountBoard(const std::string& boardId) {
  return RunTransaction(*db_, Access::Write, [&](SqlTransaction& t) {
    // Score posts that move a count wait on these rows until the recount has committed, then
    // apply their change to the new counts.
    t.Exec("SELECT n FROM lb_bucket WHERE board = $1" + std::string(db_->LockForUpdate()),
           {boardId});
    BucketDeltas deltas;
    std::int64_t counted = 0;
    // The empty string sorts before any owner id, so the first page starts at the beginning.
    std::string after;
    // The records in pages along the primary key, so a board of millions needs little memory.
    constexpr std::int64_t kPage = 10000;
    for (;;) {
      const SqlResult page = t.Exec(
          "SELECT owner_id, score FROM lb_record WHERE board = $1 AND owner_id > $2"
          " ORDER BY owner_id LIMIT $3",
          {boardId, after, kPage});
      for (const SqlRow& row : page.rows)
        AddToBuckets(deltas, row.Int(1), ShardOf(row.Text(0)), +1);
      counted += static_cast<std::int64_t>(page.rows.size());
      // A short page is the last one. When the count is an exact multiple, one more read finds
      // nothing: 20000 records take three reads.
      if (page.rows.size() < static_cast<std::size_t>(kPage)) break;
      // The query asks for ids strictly greater than this one, so the last owner of a page is not
      // counted again on the next.
      after = page.rows.back().Text(0);
    }
    // ApplyBuckets adds changes to the counts already there, so the old rows must go first.
    // Otherwise a bucket holding 100 whose 100 records were just counted would end at 200.
    t.Exec("DELETE FROM lb_bucket WHERE board = $1", {boardId});
    ApplyBuckets(t, boardId, deltas);
    t.Commit();
    return counted;
  });
}

PlayerExport GameStore::ExportPlayer(const std::string& userId) {
  return RunTransaction(*db_, Access::Read, [&](SqlTransaction& t) {
    PlayerExport out;
    const SqlResult account =
        t.Exec(std::string("SELECT ") + kAccountColumns + " FROM users WHERE id = $1", {userId});
    // An unknown player gives an export with no account and an empty JSON object, which the caller
    // can tell from a player who merely has no data.
    if (account.rows.empty()) return out;
    out.account = AccountFrom(account.rows[0]);
    const Account& a = *out.account;
    nlohmann::json profile = AccountProfileJson(a);
    profile["create_ms"] = a.createMs;
    profile["update_ms"] = a.updateMs;
    out.data["account"] = std::move(profile);
    // Devices are kept only as a hash of their id: the export tells when each was first seen.
    json devices = json::array();
    // The loop runs over a member of a temporary result; binding to that member keeps the whole
    // result alive until the loop ends.
    for (const SqlRow& row :
         t.Exec("SELECT create_ms FROM user_devices WHERE user_id = $1 ORDER BY create_ms",
                {userId})
             .rows)
      devices.push_back({{"create_ms", row.Int(0)}});
    out.data["devices"] = devices;
    json storage = json::array();
    // The value goes out as the stored text, so it appears in the export as a JSON string and not
    // as a nested object.
    for (const SqlRow& row :
         t.Exec("SELECT collection, object_key, value, version, permission_read, "
                "permission_write, create_ms, update_ms FROM storage WHERE user_id = $1"
                " ORDER BY collection, object_key",
                {userId})
             .rows)
      storage.push_back({{"collection", row.Text(0)},
                         {"key", row.Text(1)},
                         {"value", row.Text(2)},
                         {"version", row.Text(3)},
                         {"permission_read", row.Int(4)},
                         {"permission_write", row.Int(5)},
                         {"create_ms", row.Int(6)},
                         {"update_ms", row.Int(7)}});
    out.data["storage"] = storage;
    json records = json::array();
    for (const SqlRow& row : t.Exec(std::string("SELECT board, ") + kRecordColumns +
                                        " FROM lb_record WHERE owner_id = $1 ORDER BY board",
                                    {userId})
                                 .rows) {
      // The board id takes column 0 of this query, so the record's own columns start at 1. The
      // rank is not worked out here and is left out of the export.
      const LeaderboardRecord r = RecordFrom(row.Text(0), row, /*first=*/1);
      records.push_back({{"leaderboard_id", r.leaderboardId},
                         {"score", r.score},
                         {"subscore", r.subscore},
                         {"num_score", r.numScore},
                         {"metadata", r.metadata},
                         {"create_ms", r.createMs},
                         {"update_ms", r.updateMs}});
    }
    out.data["leaderboard_records"] = records;
    out.data["banned"] =
        !t.Exec("SELECT 1 FROM banned_user WHERE user_id = $1", {userId}).rows.empty();
    return out;
  });
}

StoreStatus GameStore::DeletePlayer(const std::string& userId) {
  return RunTransaction(*db_, Access::Write, [&](SqlTransaction& t) {
    if (!AccountExists(t, userId)) return StoreStatus::NotFound;
    // Takes the records off with their bucket counts; a plain delete from lb_record would leave
    // this player counted in everyone else's rank.
    RemovePlayerRecords(t, std::string(db_->LockForUpdate()), userId);
    t.Exec("DELETE FROM storage WHERE user_id = $1", {userId});
    t.Exec("DELETE FROM user_devices WHERE user_id = $1", {userId});
    t.Exec("DELETE FROM banned_user WHERE user_id = $1", {userId});
    // Once this row is gone, SessionRefused turns away the player's remaining tokens because the
    // account no longer exists. That is why the ban row can be deleted as well.
    t.Exec("DELETE FROM users WHERE id = $1", {userId});
    t.Commit();
    return StoreStatus::Ok;
  });
}

}  // namespace kxs
