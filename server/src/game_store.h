// What the backend keeps: accounts with their device logins, players' storage objects and
// leaderboard records, the ids of logged-out sessions and the players an operator banned.
// Every call is one transaction over the Database interface, so the same code runs on SQLite
// and on PostgreSQL; a call that lost a race to a concurrent one, or whose connection broke,
// is run again (store_run.h says how often) before it reports failure.
//
// The code lives by resource: game_store_accounts.cpp, game_store_storage.cpp,
// game_store_leaderboards.cpp (with leaderboard_sql.h), game_store_admin.cpp (the operator's
// tools), migrations.cpp (the schema). Thread-safe: request threads call it at once.
//
// Every call that acts for a player takes that player's id from the verified session token,
// never from the request: a player reads others' objects only through their read permission
// and never writes them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "batch_queue.h"
#include "server_config.h"
#include "sql.h"

namespace kxs {

struct Account {
  std::string id;
  std::string username;
  std::string displayName;
  std::string avatarUrl;
  std::string langTag;
  std::string location;
  std::string timezone;
  std::string metadata = "{}";
  std::int64_t createMs = 0;  // Unix milliseconds
  std::int64_t updateMs = 0;
};

struct AccountUpdate {
  std::optional<std::string> username, displayName, avatarUrl, langTag, location, timezone;
};

struct StorageWrite {
  std::string collection;
  std::string key;
  std::string value;                   // JSON object text, kept exactly as sent
  std::optional<std::string> version;  // "*": only create; a version: only if it still holds
  int permissionRead = 1;              // 0 no client read, 1 owner, 2 everyone
  int permissionWrite = 1;             // 0 no client write, 1 owner
};

struct StorageObject {
  std::string collection, key, userId, value, version;
  int permissionRead = 1;
  int permissionWrite = 1;
  std::int64_t createMs = 0, updateMs = 0;
};

struct StorageAck {
  std::string collection, key, version, userId;
};

struct StorageId {
  std::string collection, key, userId;  // userId: the owner (read) or ignored (delete)
  std::optional<std::string> version;   // delete only
};

struct LeaderboardRecord {
  std::string leaderboardId, ownerId, username, metadata = "{}";
  std::string displayName;  // the owner's display name as the reads find it ("" for none)
  std::int64_t score = 0, subscore = 0, numScore = 0;
  std::int64_t createMs = 0, updateMs = 0;
  std::int64_t rank = 0;  // 1 for the best; records with equal score and subscore share it
};

struct RecordPage {
  std::vector<LeaderboardRecord> records;
  std::vector<LeaderboardRecord> ownerRecords;
  std::optional<std::string> nextCursor, prevCursor;
  std::int64_t rankCount = 0;
};

enum class StoreStatus {
  Ok,
  NotFound,  // no such account, record or leaderboard
  UsernameTaken,
  VersionConflict,   // a stale or unexpected version, or "*" on an existing object
  PermissionDenied,  // an object its owner may not change from a client
  BadCursor,
  ObjectCountQuota,  // the player keeps as many storage objects as allowed
  ByteQuota,         // the player's storage would grow past its bytes
};

// How much storage one player may keep.
struct StorageQuota {
  int maxObjects = 64;
  std::int64_t maxBytes = 1048576;  // all values together
};

// What a player's export holds (the player's right to see their data): every row the store
// keeps about them, as JSON.
struct PlayerExport {
  std::optional<Account> account;
  nlohmann::json data = nlohmann::json::object();
};

// Told of every batch of score posts once it committed (for the metrics page); called on the
// batch writer's thread.
using ScoreBatchObserver = std::function<void(std::size_t posts, double seconds)>;

class GameStore {
 public:
  explicit GameStore(std::unique_ptr<Database> db);
  ~GameStore();

  // Applies the schema migrations not yet applied (safe when several servers start at once);
  // throws when the database is newer than this binary.
  void Migrate();
  Database& db() { return *db_; }
  // One cheap query: false while the database cannot answer.
  bool Ready();
  void SetScoreBatchObserver(ScoreBatchObserver observer) { onScoreBatch_ = std::move(observer); }

  struct DeviceLogin {
    StoreStatus status = StoreStatus::Ok;
    Account account;
    bool created = false;
  };
  // `deviceHash`: the device id as hashed by the caller, never the id itself.
  DeviceLogin AuthenticateDevice(const std::string& deviceHash, bool create,
                                 const std::optional<std::string>& username);
  std::optional<Account> GetAccount(const std::string& userId);
  StoreStatus UpdateAccount(const std::string& userId, const AccountUpdate& update);

  void SetStorageQuota(const StorageQuota& quota) { quota_ = quota; }
  // Writes all or nothing; past the quota nothing is written.
  StoreStatus WriteObjects(const std::string& userId, const std::vector<StorageWrite>& writes,
                           std::vector<StorageAck>* acks);
  std::vector<StorageObject> ReadObjects(const std::string& callerId,
                                         const std::vector<StorageId>& ids);
  StoreStatus DeleteObjects(const std::string& userId, const std::vector<StorageId>& ids);

  // `op` is the board's operator unless the request overrides it; a score of zero or more.
  // Posts arriving together are written in one transaction (a few statements for all of
  // them); each call returns once its own post has committed.
  StoreStatus WriteRecord(const LeaderboardConfig& board, const std::string& ownerId,
                          const std::string& username, std::int64_t score, std::int64_t subscore,
                          const std::string& metadata, ScoreOperator op, LeaderboardRecord* out);
  StoreStatus ListRecords(const LeaderboardConfig& board, int limit,
                          const std::optional<std::string>& cursor,
                          const std::vector<std::string>& ownerIds, RecordPage* out);
  StoreStatus RecordsAroundOwner(const LeaderboardConfig& board, const std::string& ownerId,
                                 int limit, RecordPage* out);
  // The rank `ownerId`'s record holds now; nothing without a record.
  std::optional<std::int64_t> RankOf(const LeaderboardConfig& board, const std::string& ownerId);

  void RevokeToken(const std::string& tokenId, std::int64_t expiresAtSec);
  bool IsRevoked(const std::string& tokenId);
  bool IsBanned(const std::string& userId);
  // A session is refused when logged out or when its player is banned (one query for both).
  bool SessionRefused(const std::string& tokenId, const std::string& userId);
  // Marks `tokenId` used once: true for the first caller only, whichever server it runs on.
  bool ClaimToken(const std::string& tokenId, std::int64_t expiresAtSec);
  // Forgets revocations of tokens that have expired anyway.
  void PruneRevocations(std::int64_t nowSec);

  // Bulk filler for benchmarks and the load tool: `count` players with the given scores on
  // `board`, written in large transactions.
  void FillBoard(const LeaderboardConfig& board, const std::vector<std::int64_t>& scores,
                 const std::string& idPrefix);

  // ---- the operator's tools (kestrix-server admin); each keeps every rank exact -------------

  // Accounts in id order after `afterId` ("" from the first).
  std::vector<Account> ListPlayers(int limit, const std::string& afterId);
  // The account of that id, or whose username starts with `text` (up to `limit`).
  std::vector<Account> FindPlayers(const std::string& text, int limit);
  // NotFound for an unknown player. A ban takes the player's records off every board.
  StoreStatus BanPlayer(const std::string& userId);
  StoreStatus UnbanPlayer(const std::string& userId);
  // NotFound when the player has no record on `board`.
  StoreStatus DeleteRecord(const std::string& boardId, const std::string& ownerId);
  // Removes every record of `board`; answers how many.
  std::int64_t WipeBoard(const std::string& boardId);
  // Rebuilds the board's bucket counts from its records (after rows were changed by hand);
  // answers how many records it counted.
  std::int64_t RecountBoard(const std::string& boardId);
  PlayerExport ExportPlayer(const std::string& userId);
  // Every row of the player: account, devices, storage, records (counts kept), ban.
  StoreStatus DeletePlayer(const std::string& userId);

 private:
  struct ScorePost {
    const LeaderboardConfig* board = nullptr;
    const std::string* ownerId = nullptr;
    const std::string* username = nullptr;
    std::int64_t score = 0, subscore = 0;
    const std::string* metadata = nullptr;
    ScoreOperator op = ScoreOperator::Best;
    LeaderboardRecord result;  // the record as written
  };
  void WriteScores(const std::vector<ScorePost*>& posts);
  void WriteBoardScores(SqlTransaction& t, const std::string& lock,
                        const std::vector<ScorePost*>& posts);

  StoreStatus CheckStorageQuota(SqlTransaction& t, const std::string& userId);

  StorageQuota quota_;
  std::unique_ptr<Database> db_;
  ScoreBatchObserver onScoreBatch_;
  std::unique_ptr<BatchQueue<ScorePost>> scorePosts_;  // after db_: stops before it closes
};

std::int64_t NowMs();

}  // namespace kxs
