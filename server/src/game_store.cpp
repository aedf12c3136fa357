#include "game_store.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>
#include <tuple>

#include "crypto.h"
#include "rank_buckets.h"

namespace kxs {
namespace {

// Each migration is a list of statements; applied ones are recorded in schema_migrations.
// Never edit a migration that has shipped: add the next one.
const std::vector<std::vector<const char*>>& Migrations() {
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
  };
  return migrations;
}

std::string VersionOf(const std::string& value) { return Sha256Hex(value).substr(0, 32); }

std::string RandomUsername() {
  // Ten letters, as players never choose one in this game; collisions are tried again.
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const std::string hex = RandomHex(10);
  std::string name;
  for (std::size_t i = 0; i < 10; ++i) {
    const int byte = std::stoi(hex.substr(i * 2, 2), nullptr, 16);
    name.push_back(kLetters[byte % 52]);
  }
  return name;
}

constexpr const char* kAccountColumns =
    "id, username, display_name, avatar_url, lang_tag, location, timezone, metadata, create_ms, "
    "update_ms";

Account AccountFrom(const SqlRow& r) {
  Account a;
  a.id = r.Text(0);
  a.username = r.Text(1);
  a.displayName = r.Text(2);
  a.avatarUrl = r.Text(3);
  a.langTag = r.Text(4);
  a.location = r.Text(5);
  a.timezone = r.Text(6);
  a.metadata = r.Text(7);
  a.createMs = r.Int(8);
  a.updateMs = r.Int(9);
  return a;
}

// ---- leaderboards ---------------------------------------------------------------------

constexpr const char* kRecordColumns =
    "owner_id, username, score, subscore, num_score, metadata, create_ms, update_ms";

LeaderboardRecord RecordFrom(const std::string& board, const SqlRow& r) {
  LeaderboardRecord rec;
  rec.leaderboardId = board;
  rec.ownerId = r.Text(0);
  rec.username = r.Text(1);
  rec.score = r.Int(2);
  rec.subscore = r.Int(3);
  rec.numScore = r.Int(4);
  rec.metadata = r.Text(5);
  rec.createMs = r.Int(6);
  rec.updateMs = r.Int(7);
  return rec;
}

bool Desc(const LeaderboardConfig& board) { return board.sortOrder == SortOrder::Descending; }

// Whether (s, ss) ranks strictly above (os, oss) on `board`.
bool Better(const LeaderboardConfig& board, std::int64_t s, std::int64_t ss, std::int64_t os,
            std::int64_t oss) {
  if (Desc(board)) return s > os || (s == os && ss > oss);
  return s < os || (s == os && ss < oss);
}

// 1 + the records strictly above (score, subscore), from the bucket counts; see rank_buckets.h.
std::int64_t RankFor(SqlTransaction& t, const LeaderboardConfig& board, std::int64_t score,
                     std::int64_t subscore) {
  const ScoreBucket b = BucketOf(score);
  static const std::string kDesc =
      "SELECT (SELECT COALESCE(SUM(n), 0) FROM lb_bucket WHERE board = $1 AND level = 0 AND bucket "
      "> $2)"
      " + (SELECT COALESCE(SUM(n), 0) FROM lb_bucket WHERE board = $1 AND level = 1 AND bucket > "
      "$3 AND bucket < $4)"
      " + (SELECT COUNT(*) FROM lb_record WHERE board = $1 AND score > $5 AND score <= $6)"
      " + (SELECT COUNT(*) FROM lb_record WHERE board = $1 AND score = $5 AND subscore > $7)";
  static const std::string kAsc =
      "SELECT (SELECT COALESCE(SUM(n), 0) FROM lb_bucket WHERE board = $1 AND level = 0 AND bucket "
      "< $2)"
      " + (SELECT COALESCE(SUM(n), 0) FROM lb_bucket WHERE board = $1 AND level = 1 AND bucket < "
      "$3 AND bucket >= $4)"
      " + (SELECT COUNT(*) FROM lb_record WHERE board = $1 AND score < $5 AND score >= $6)"
      " + (SELECT COUNT(*) FROM lb_record WHERE board = $1 AND score = $5 AND subscore < $7)";
  const bool desc = Desc(board);
  const SqlResult r = t.Exec(desc ? kDesc : kAsc, {board.id, b.coarse, b.fine,
                                                   desc ? (b.coarse + 1) * 256 : b.coarse * 256,
                                                   score, desc ? b.high : b.low, subscore});
  return 1 + r.rows.at(0).Int(0);
}

// Ranks for consecutive records in board order: the first group (which may have begun on an
// earlier page) and the second are counted; later groups follow from the page itself.
void AssignRanks(SqlTransaction& t, const LeaderboardConfig& board,
                 std::vector<LeaderboardRecord>& records) {
  int counted = 0;
  std::size_t groupStart = 0;
  for (std::size_t i = 0; i < records.size(); ++i) {
    auto& r = records[i];
    if (i > 0 && r.score == records[i - 1].score && r.subscore == records[i - 1].subscore) {
      r.rank = records[i - 1].rank;
      continue;
    }
    if (counted < 2) {
      r.rank = RankFor(t, board, r.score, r.subscore);
      ++counted;
    } else {
      r.rank = records[groupStart].rank + static_cast<std::int64_t>(i - groupStart);
    }
    groupStart = i;
  }
}

std::int64_t RankCount(SqlTransaction& t, const LeaderboardConfig& board) {
  const SqlResult r = t.Exec(
      "SELECT COALESCE(SUM(n), 0) FROM lb_bucket WHERE board = $1 AND level = 0", {board.id});
  return r.rows.at(0).Int(0);
}

struct Cursor {
  std::int64_t score = 0, subscore = 0;
  std::string owner;
  bool forward = true;
};

std::string EncodeCursor(const LeaderboardRecord& r, bool forward) {
  const nlohmann::json j = {{"s", r.score}, {"ss", r.subscore}, {"o", r.ownerId}, {"f", forward}};
  return Base64UrlEncode(j.dump());
}

std::optional<Cursor> DecodeCursor(const std::string& text) {
  const auto raw = Base64UrlDecode(text);
  if (!raw) return std::nullopt;
  const auto j = nlohmann::json::parse(*raw, nullptr, false);
  if (!j.is_object()) return std::nullopt;
  // Only whole numbers a score can hold: a float (1e300) or a number past the 64-bit range is
  // no cursor of ours, and converting it would be undefined.
  const auto wholeNumber = [&](const char* field) -> std::optional<std::int64_t> {
    if (!j.contains(field)) return std::nullopt;
    const auto& v = j.at(field);
    if (v.is_number_unsigned() && v.get<std::uint64_t>() > std::uint64_t{INT64_MAX})
      return std::nullopt;
    if (!v.is_number_integer()) return std::nullopt;
    return v.get<std::int64_t>();
  };
  const auto score = wholeNumber("s"), subscore = wholeNumber("ss");
  if (!score || !subscore) return std::nullopt;
  try {
    Cursor c;
    c.score = *score;
    c.subscore = *subscore;
    c.owner = j.at("o").get<std::string>();
    c.forward = j.at("f").get<bool>();
    if (c.owner.size() > 64) return std::nullopt;
    return c;
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
}

// The SQL that walks a board from a point: `after` the records that follow in board order,
// otherwise those that come before (nearest first). All texts are constants.
const std::string& WalkSql(bool desc, bool fromStart, bool after) {
  static const std::string base =
      std::string("SELECT ") + kRecordColumns + " FROM lb_record WHERE board = $1";
  static const std::string down = " ORDER BY score DESC, subscore DESC, owner_id DESC LIMIT $5";
  static const std::string up = " ORDER BY score ASC, subscore ASC, owner_id ASC LIMIT $5";
  static const std::string topDesc =
      base + " ORDER BY score DESC, subscore DESC, owner_id DESC LIMIT $2";
  static const std::string topAsc =
      base + " ORDER BY score ASC, subscore ASC, owner_id ASC LIMIT $2";
  static const std::string less = base + " AND (score, subscore, owner_id) < ($2, $3, $4)";
  static const std::string more = base + " AND (score, subscore, owner_id) > ($2, $3, $4)";
  static const std::string descAfter = less + down, descBefore = more + up;
  static const std::string ascAfter = more + up, ascBefore = less + down;
  if (fromStart) return desc ? topDesc : topAsc;
  if (desc) return after ? descAfter : descBefore;
  return after ? ascAfter : ascBefore;
}

std::vector<LeaderboardRecord> Walk(SqlTransaction& t, const LeaderboardConfig& board,
                                    const LeaderboardRecord& from, bool after, int count) {
  const SqlResult r =
      t.Exec(WalkSql(Desc(board), false, after),
             {board.id, from.score, from.subscore, from.ownerId, std::int64_t{count}});
  std::vector<LeaderboardRecord> out;
  for (const auto& row : r.rows) out.push_back(RecordFrom(board.id, row));
  return out;
}

std::optional<LeaderboardRecord> RecordOf(SqlTransaction& t, const LeaderboardConfig& board,
                                          const std::string& owner) {
  static const std::string sql = std::string("SELECT ") + kRecordColumns +
                                 " FROM lb_record WHERE board = $1 AND owner_id = $2";
  const SqlResult r = t.Exec(sql, {board.id, owner});
  if (r.rows.empty()) return std::nullopt;
  return RecordFrom(board.id, r.rows[0]);
}

constexpr std::int64_t kBucketShards = 8;

using BucketDeltas = std::map<std::tuple<int, std::int64_t, std::int64_t>, std::int64_t>;

std::int64_t ShardOf(const std::string& owner) {
  return static_cast<std::int64_t>(std::hash<std::string>{}(owner) % kBucketShards);
}

void AddToBuckets(BucketDeltas& deltas, std::int64_t score, std::int64_t shard, std::int64_t sign) {
  const ScoreBucket b = BucketOf(score);
  deltas[{0, b.coarse, shard}] += sign;
  deltas[{1, b.fine, shard}] += sign;
}

// The text of one upsert of `rows` bucket counts (built from constant pieces; every value is
// a parameter).
std::string BucketUpsertSql(std::size_t rows) {
  std::string sql = "INSERT INTO lb_bucket (board, level, bucket, shard, n) VALUES ";
  for (std::size_t r = 0; r < rows; ++r) {
    const std::size_t p = r * 4;
    sql += (r ? ", ($1, $" : "($1, $") + std::to_string(p + 2) + ", $" + std::to_string(p + 3) +
           ", $" + std::to_string(p + 4) + ", $" + std::to_string(p + 5) + ")";
  }
  return sql +
         " ON CONFLICT (board, level, bucket, shard) DO UPDATE SET n = lb_bucket.n + excluded.n";
}

void ApplyBuckets(SqlTransaction& t, const std::string& board, const BucketDeltas& deltas) {
  // One statement for all of a write's counts, in key order, so two writers never lock the
  // same two bucket rows in opposite orders. A score moving within its coarse bucket changes
  // two fine counts; one moving to another coarse bucket, four.
  static const std::vector<std::string> kSql = [] {
    std::vector<std::string> texts;
    for (std::size_t rows = 0; rows <= 4; ++rows) texts.push_back(BucketUpsertSql(rows));
    return texts;
  }();
  std::vector<SqlValue> params{board};
  std::size_t rows = 0;
  const auto flush = [&] {
    if (rows == 0) return;
    t.Exec(rows < kSql.size() ? kSql[rows] : BucketUpsertSql(rows), params);
    params.resize(1);
    rows = 0;
  };
  for (const auto& [key, delta] : deltas) {
    if (delta == 0) continue;
    params.insert(params.end(),
                  {std::int64_t{std::get<0>(key)}, std::get<1>(key), std::get<2>(key), delta});
    // Bulk fills carry many counts: a few hundred rows per statement.
    if (++rows == 200) flush();
  }
  flush();
}

std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
  if (b > 0 && a > std::numeric_limits<std::int64_t>::max() - b)
    return std::numeric_limits<std::int64_t>::max();
  return a + b;
}

// Score posts written in one transaction at most.
constexpr std::size_t kMaxScoreBatch = 256;

// Statements over many players at once are built for a few sizes only (powers of two up to
// the batch size), so each connection prepares a handful of texts; `run(first, count)` is
// called for consecutive slices covering `n` items.
template <typename F>
void ForSlices(std::size_t n, F&& run) {
  for (std::size_t at = 0; at < n;) {
    std::size_t count = kMaxScoreBatch;
    while (count > n - at) count /= 2;
    run(at, count);
    at += count;
  }
}

// "($1, $first, ..., $first+width-1), ..." for `rows` rows of `width` parameters after the
// board's $1.
std::string RowsSql(std::size_t rows, std::size_t width) {
  std::string sql;
  for (std::size_t r = 0; r < rows; ++r) {
    sql += r ? ", ($1" : "($1";
    for (std::size_t c = 0; c < width; ++c) sql += ", $" + std::to_string(2 + r * width + c);
    sql += ")";
  }
  return sql;
}

const std::string& SelectOwnersSql(std::size_t count) {
  static const auto texts = [] {
    std::map<std::size_t, std::string> m;
    for (std::size_t n = 1; n <= kMaxScoreBatch; n *= 2) {
      std::string in;
      for (std::size_t i = 0; i < n; ++i) in += (i ? ", $" : "$") + std::to_string(i + 2);
      m[n] = std::string("SELECT ") + kRecordColumns +
             " FROM lb_record WHERE board = $1 AND owner_id IN (" + in + ") ORDER BY owner_id";
    }
    return m;
  }();
  return texts.at(count);
}

// Existing records (locked, so the values computed from them hold) are overwritten; new
// ones are inserted, and a record created meanwhile by another server fails the insert.
const std::string& WriteRecordsSql(std::size_t count, bool existing) {
  static const auto texts = [] {
    std::map<std::pair<std::size_t, bool>, std::string> m;
    for (std::size_t n = 1; n <= kMaxScoreBatch; n *= 2) {
      const std::string insert =
          "INSERT INTO lb_record (board, owner_id, username, score, subscore, num_score, metadata,"
          " create_ms, update_ms) VALUES " +
          RowsSql(n, 8);
      m[{n, false}] = insert;
      m[{n, true}] =
          insert +
          " ON CONFLICT (board, owner_id) DO UPDATE SET username = excluded.username,"
          " score = excluded.score, subscore = excluded.subscore, num_score = excluded.num_score,"
          " metadata = excluded.metadata, update_ms = excluded.update_ms";
    }
    return m;
  }();
  return texts.at({count, existing});
}

// What `op` makes of a player's record given a new score.
void ApplyScore(const LeaderboardConfig& board, LeaderboardRecord& rec, ScoreOperator op,
                std::int64_t score, std::int64_t subscore, const std::string& metadata) {
  switch (op) {
    case ScoreOperator::Best:
      if (Better(board, score, subscore, rec.score, rec.subscore)) {
        rec.score = score;
        rec.subscore = subscore;
        rec.metadata = metadata;
      }
      break;
    case ScoreOperator::Set:
      rec.score = score;
      rec.subscore = subscore;
      rec.metadata = metadata;
      break;
    case ScoreOperator::Increment:
      rec.score = SaturatingAdd(rec.score, score);
      rec.subscore = SaturatingAdd(rec.subscore, subscore);
      rec.metadata = metadata;
      break;
    case ScoreOperator::Decrement:
      rec.score = std::max<std::int64_t>(0, rec.score - score);
      rec.subscore = std::max<std::int64_t>(0, rec.subscore - subscore);
      rec.metadata = metadata;
      break;
  }
}

}  // namespace

struct GameStore::ScorePost {
  const LeaderboardConfig* board = nullptr;
  const std::string* ownerId = nullptr;
  const std::string* username = nullptr;
  std::int64_t score = 0, subscore = 0;
  const std::string* metadata = nullptr;
  ScoreOperator op = ScoreOperator::Best;
  LeaderboardRecord result;  // the record as written
};

// The posts of one board in one transaction: one read of the players' records (locked, in
// owner order so two servers never wait on each other in a circle), the new records in
// memory in arrival order, then one write of the records and one of the bucket counts.
void GameStore::WriteBoardScores(SqlTransaction& t, const std::string& lock,
                                 const std::vector<ScorePost*>& posts) {
  const LeaderboardConfig& board = *posts.front()->board;
  std::vector<std::string> owners;
  for (const ScorePost* p : posts) owners.push_back(*p->ownerId);
  std::sort(owners.begin(), owners.end());
  owners.erase(std::unique(owners.begin(), owners.end()), owners.end());

  struct Entry {
    LeaderboardRecord rec;
    bool existed = false;
    std::int64_t oldScore = 0;
  };
  std::map<std::string, Entry> records;
  {
    // One read, its list padded to the next size with the last owner again.
    std::size_t size = 1;
    while (size < owners.size()) size *= 2;
    std::vector<SqlValue> params{board.id};
    for (std::size_t i = 0; i < size; ++i)
      params.emplace_back(owners[std::min(i, owners.size() - 1)]);
    for (const SqlRow& row : t.Exec(SelectOwnersSql(size) + lock, params).rows) {
      Entry e;
      e.rec = RecordFrom(board.id, row);
      e.existed = true;
      e.oldScore = e.rec.score;
      records[e.rec.ownerId] = std::move(e);
    }
  }

  const std::int64_t now = NowMs();
  for (ScorePost* p : posts) {
    auto it = records.find(*p->ownerId);
    if (it == records.end()) {
      Entry e;
      LeaderboardRecord& rec = e.rec;
      rec.leaderboardId = board.id;
      rec.ownerId = *p->ownerId;
      rec.username = *p->username;
      rec.score = p->op == ScoreOperator::Decrement ? 0 : p->score;
      rec.subscore = p->op == ScoreOperator::Decrement ? 0 : p->subscore;
      rec.numScore = 1;
      rec.metadata = *p->metadata;
      rec.createMs = rec.updateMs = now;
      it = records.emplace(rec.ownerId, std::move(e)).first;
    } else {
      LeaderboardRecord& rec = it->second.rec;
      ApplyScore(board, rec, p->op, p->score, p->subscore, *p->metadata);
      rec.numScore += 1;
      rec.username = *p->username;
      rec.updateMs = now;
    }
    p->result = it->second.rec;
  }

  BucketDeltas deltas;
  std::vector<const Entry*> existing, created;
  for (const auto& [owner, e] : records) {
    (e.existed ? existing : created).push_back(&e);
    if (!e.existed) {
      AddToBuckets(deltas, e.rec.score, ShardOf(owner), +1);
    } else if (BucketOf(e.oldScore).fine != BucketOf(e.rec.score).fine) {
      AddToBuckets(deltas, e.oldScore, ShardOf(owner), -1);
      AddToBuckets(deltas, e.rec.score, ShardOf(owner), +1);
    }
  }
  for (const bool old : {true, false}) {
    const auto& list = old ? existing : created;
    ForSlices(list.size(), [&](std::size_t first, std::size_t count) {
      std::vector<SqlValue> params{board.id};
      for (std::size_t i = first; i < first + count; ++i) {
        const LeaderboardRecord& r = list[i]->rec;
        params.insert(params.end(), {r.ownerId, r.username, r.score, r.subscore, r.numScore,
                                     r.metadata, r.createMs, r.updateMs});
      }
      t.Exec(WriteRecordsSql(count, old), params);
    });
  }
  // The counts last, so their rows stay locked for the shortest time.
  ApplyBuckets(t, board.id, deltas);
}

namespace {}  // namespace

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

GameStore::GameStore(std::unique_ptr<Database> db)
    : db_(std::move(db)),
      scorePosts_(std::make_unique<BatchQueue<ScorePost>>(
          kMaxScoreBatch, [this](const std::vector<ScorePost*>& posts) { WriteScores(posts); })) {}

GameStore::~GameStore() = default;

template <typename F>
auto GameStore::Run(bool write, F&& body) -> decltype(body(std::declval<SqlTransaction&>())) {
  constexpr int kAttempts = 8;
  for (int attempt = 1;; ++attempt) {
    try {
      if (!write) {
        auto t = db_->Begin(false);
        return body(*t);
      }
      // Writes may share a transaction with other players' writes (group commit); the call
      // returns once its group has committed.
      using Result = decltype(body(std::declval<SqlTransaction&>()));
      std::optional<Result> result;
      db_->Write([&](SqlTransaction& t) { result.emplace(body(t)); });
      return std::move(*result);
    } catch (const DbError& e) {
      if (e.kind() != DbError::Kind::Retry || attempt == kAttempts) throw;
      // Lost to a concurrent transaction: wait a little, longer each time, and run again.
      thread_local std::minstd_rand jitter{
          static_cast<std::minstd_rand::result_type>(std::random_device{}())};
      const auto wait = 200 * static_cast<long>(attempt) + static_cast<long>(jitter() % 500);
      std::this_thread::sleep_for(std::chrono::microseconds(wait));
    }
  }
}

void GameStore::Migrate() {
  for (int attempt = 1;; ++attempt) {
    try {
      {
        auto t = db_->Begin(true);
        t->Exec(
            "CREATE TABLE IF NOT EXISTS schema_migrations ("
            " version BIGINT PRIMARY KEY, applied_ms BIGINT NOT NULL)");
        t->Commit();
      }
      const auto& migrations = Migrations();
      for (std::size_t i = 0; i < migrations.size(); ++i) {
        const auto version = static_cast<std::int64_t>(i + 1);
        auto t = db_->Begin(true);
        if (!t->Exec("SELECT 1 FROM schema_migrations WHERE version = $1", {version}).rows.empty())
          continue;
        for (const char* statement : migrations[i]) t->Exec(statement);
        t->Exec("INSERT INTO schema_migrations (version, applied_ms) VALUES ($1, $2)",
                {version, NowMs()});
        t->Commit();
      }
      return;
    } catch (const DbError&) {
      // Another server starting at the same moment may have won the race: look again.
      if (attempt == 5) throw;
      std::this_thread::sleep_for(std::chrono::milliseconds(100 * attempt));
    }
  }
}

GameStore::DeviceLogin GameStore::AuthenticateDevice(const std::string& deviceHash, bool create,
                                                     const std::optional<std::string>& username) {
  for (int attempt = 1;; ++attempt) {
    try {
      return Run(true, [&](SqlTransaction& t) {
        DeviceLogin login;
        const SqlResult found = t.Exec(
            std::string("SELECT ") +
                "u.id, u.username, u.display_name, u.avatar_url, u.lang_tag,"
                " u.location, u.timezone, u.metadata, u.create_ms, u.update_ms"
                " FROM user_devices d JOIN users u ON u.id = d.user_id WHERE d.device_hash = $1",
            {deviceHash});
        if (!found.rows.empty()) {
          login.account = AccountFrom(found.rows[0]);
          return login;
        }
        if (!create) {
          login.status = StoreStatus::NotFound;
          return login;
        }
        std::string name = username.value_or(RandomUsername());
        while (!t.Exec("SELECT 1 FROM users WHERE username = $1", {name}).rows.empty()) {
          if (username) {
            login.status = StoreStatus::UsernameTaken;
            return login;
          }
          name = RandomUsername();
        }
        Account a;
        a.id = RandomUuid();
        a.username = name;
        a.langTag = "en";
        a.createMs = a.updateMs = NowMs();
        t.Exec(std::string("INSERT INTO users (") + kAccountColumns +
                   ") VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10)",
               {a.id, a.username, a.displayName, a.avatarUrl, a.langTag, a.location, a.timezone,
                a.metadata, a.createMs, a.updateMs});
        t.Exec("INSERT INTO user_devices (device_hash, user_id, create_ms) VALUES ($1, $2, $3)",
               {deviceHash, a.id, a.createMs});
        t.Commit();
        login.account = a;
        login.created = true;
        return login;
      });
    } catch (const DbError& e) {
      // The same device or name created at the same moment elsewhere: look again.
      if (e.kind() != DbError::Kind::Unique || attempt == 4) throw;
    }
  }
}

std::optional<Account> GameStore::GetAccount(const std::string& userId) {
  return Run(false, [&](SqlTransaction& t) -> std::optional<Account> {
    const SqlResult r =
        t.Exec(std::string("SELECT ") + kAccountColumns + " FROM users WHERE id = $1", {userId});
    if (r.rows.empty()) return std::nullopt;
    return AccountFrom(r.rows[0]);
  });
}

StoreStatus GameStore::UpdateAccount(const std::string& userId, const AccountUpdate& u) {
  try {
    return Run(true, [&](SqlTransaction& t) {
      const std::string lock(db_->LockForUpdate());
      const SqlResult r = t.Exec(
          std::string("SELECT ") + kAccountColumns + " FROM users WHERE id = $1" + lock, {userId});
      if (r.rows.empty()) return StoreStatus::NotFound;
      Account a = AccountFrom(r.rows[0]);
      if (u.username && *u.username != a.username) {
        if (!t.Exec("SELECT 1 FROM users WHERE username = $1", {*u.username}).rows.empty())
          return StoreStatus::UsernameTaken;
        a.username = *u.username;
      }
      if (u.displayName) a.displayName = *u.displayName;
      if (u.avatarUrl) a.avatarUrl = *u.avatarUrl;
      if (u.langTag) a.langTag = *u.langTag;
      if (u.location) a.location = *u.location;
      if (u.timezone) a.timezone = *u.timezone;
      t.Exec(
          "UPDATE users SET username = $2, display_name = $3, avatar_url = $4, lang_tag = $5,"
          " location = $6, timezone = $7, update_ms = $8 WHERE id = $1",
          {userId, a.username, a.displayName, a.avatarUrl, a.langTag, a.location, a.timezone,
           NowMs()});
      t.Commit();
      return StoreStatus::Ok;
    });
  } catch (const DbError& e) {
    if (e.kind() == DbError::Kind::Unique) return StoreStatus::UsernameTaken;
    throw;
  }
}

StoreStatus GameStore::WriteObjects(const std::string& userId,
                                    const std::vector<StorageWrite>& writes,
                                    std::vector<StorageAck>* acks) {
  for (int attempt = 1;; ++attempt) {
    try {
      return Run(true, [&](SqlTransaction& t) {
        const std::string lock(db_->LockForUpdate());
        std::vector<StorageAck> done;
        const std::int64_t now = NowMs();
        for (const StorageWrite& w : writes) {
          const SqlResult existing = t.Exec(
              "SELECT version, permission_write FROM storage"
              " WHERE user_id = $1 AND collection = $2 AND object_key = $3" +
                  lock,
              {userId, w.collection, w.key});
          const bool exists = !existing.rows.empty();
          const std::string version = VersionOf(w.value);
          if (w.version && *w.version == "*") {
            if (exists) return StoreStatus::VersionConflict;
          } else if (w.version && !w.version->empty()) {
            if (!exists || existing.rows[0].Text(0) != *w.version)
              return StoreStatus::VersionConflict;
          }
          if (exists) {
            if (existing.rows[0].Int(1) == 0) return StoreStatus::PermissionDenied;
            t.Exec(
                "UPDATE storage SET value = $4, version = $5, permission_read = $6,"
                " permission_write = $7, update_ms = $8"
                " WHERE user_id = $1 AND collection = $2 AND object_key = $3",
                {userId, w.collection, w.key, w.value, version, std::int64_t{w.permissionRead},
                 std::int64_t{w.permissionWrite}, now});
          } else {
            t.Exec(
                "INSERT INTO storage (user_id, collection, object_key, value, version,"
                " permission_read, permission_write, create_ms, update_ms)"
                " VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $8)",
                {userId, w.collection, w.key, w.value, version, std::int64_t{w.permissionRead},
                 std::int64_t{w.permissionWrite}, now});
          }
          done.push_back({w.collection, w.key, version, userId});
        }
        if (const StoreStatus quota = CheckStorageQuota(t, userId); quota != StoreStatus::Ok)
          return quota;
        t.Commit();
        if (acks) *acks = std::move(done);
        return StoreStatus::Ok;
      });
    } catch (const DbError& e) {
      // A create that raced another create of the same object: look again.
      if (e.kind() != DbError::Kind::Unique || attempt == 4) throw;
    }
  }
}

std::vector<StorageObject> GameStore::ReadObjects(const std::string& callerId,
                                                  const std::vector<StorageId>& ids) {
  return Run(false, [&](SqlTransaction& t) {
    std::vector<StorageObject> out;
    for (const StorageId& id : ids) {
      const SqlResult r = t.Exec(
          "SELECT value, version, permission_read, permission_write, create_ms, update_ms"
          " FROM storage WHERE user_id = $1 AND collection = $2 AND object_key = $3",
          {id.userId, id.collection, id.key});
      if (r.rows.empty()) continue;
      const SqlRow& row = r.rows[0];
      const std::int64_t read = row.Int(2);
      if (!(read == 2 || (read == 1 && id.userId == callerId))) continue;
      StorageObject o;
      o.collection = id.collection;
      o.key = id.key;
      o.userId = id.userId;
      o.value = row.Text(0);
      o.version = row.Text(1);
      o.permissionRead = static_cast<int>(read);
      o.permissionWrite = static_cast<int>(row.Int(3));
      o.createMs = row.Int(4);
      o.updateMs = row.Int(5);
      out.push_back(std::move(o));
    }
    return out;
  });
}

StoreStatus GameStore::DeleteObjects(const std::string& userId, const std::vector<StorageId>& ids) {
  return Run(true, [&](SqlTransaction& t) {
    const std::string lock(db_->LockForUpdate());
    for (const StorageId& id : ids) {
      const SqlResult existing = t.Exec(
          "SELECT version, permission_write FROM storage"
          " WHERE user_id = $1 AND collection = $2 AND object_key = $3" +
              lock,
          {userId, id.collection, id.key});
      const bool checked = id.version && !id.version->empty();
      if (existing.rows.empty()) {
        if (checked) return StoreStatus::VersionConflict;
        continue;
      }
      if (existing.rows[0].Int(1) == 0) return StoreStatus::PermissionDenied;
      if (checked && existing.rows[0].Text(0) != *id.version) return StoreStatus::VersionConflict;
      t.Exec("DELETE FROM storage WHERE user_id = $1 AND collection = $2 AND object_key = $3",
             {userId, id.collection, id.key});
    }
    t.Commit();
    return StoreStatus::Ok;
  });
}

StoreStatus GameStore::WriteRecord(const LeaderboardConfig& board, const std::string& ownerId,
                                   const std::string& username, std::int64_t score,
                                   std::int64_t subscore, const std::string& metadata,
                                   ScoreOperator op, LeaderboardRecord* out) {
  ScorePost post;
  post.board = &board;
  post.ownerId = &ownerId;
  post.username = &username;
  post.score = score;
  post.subscore = subscore;
  post.metadata = &metadata;
  post.op = op;
  scorePosts_->Submit(post);
  // The rank is read after the write, outside it: writers hold their locks no longer than
  // the write itself, and the rank counts every write committed by then.
  if (out) {
    *out = std::move(post.result);
    out->rank =
        Run(false, [&](SqlTransaction& t) { return RankFor(t, board, out->score, out->subscore); });
  }
  return StoreStatus::Ok;
}

void GameStore::WriteScores(const std::vector<ScorePost*>& posts) {
  for (int attempt = 1;; ++attempt) {
    try {
      Run(true, [&](SqlTransaction& t) {
        std::map<std::string, std::vector<ScorePost*>> byBoard;
        for (ScorePost* p : posts) byBoard[p->board->id].push_back(p);
        for (const auto& [id, boardPosts] : byBoard)
          WriteBoardScores(t, std::string(db_->LockForUpdate()), boardPosts);
        t.Commit();
        return 0;
      });
      return;
    } catch (const DbError& e) {
      // A player's first score written at the same moment by another server: look again.
      if (e.kind() != DbError::Kind::Unique || attempt == 4) throw;
    }
  }
}

StoreStatus GameStore::ListRecords(const LeaderboardConfig& board, int limit,
                                   const std::optional<std::string>& cursorText,
                                   const std::vector<std::string>& ownerIds, RecordPage* out) {
  std::optional<Cursor> cursor;
  if (cursorText && !cursorText->empty()) {
    cursor = DecodeCursor(*cursorText);
    if (!cursor) return StoreStatus::BadCursor;
  }
  return Run(false, [&](SqlTransaction& t) {
    RecordPage page;
    std::vector<LeaderboardRecord> rows;
    const auto fetch = static_cast<std::int64_t>(limit) + 1;
    if (!cursor) {
      const SqlResult r = t.Exec(WalkSql(Desc(board), true, true), {board.id, fetch});
      for (const auto& row : r.rows) rows.push_back(RecordFrom(board.id, row));
    } else {
      LeaderboardRecord from;
      from.score = cursor->score;
      from.subscore = cursor->subscore;
      from.ownerId = cursor->owner;
      rows = Walk(t, board, from, cursor->forward, static_cast<int>(fetch));
    }
    const bool more = rows.size() > static_cast<std::size_t>(limit);
    if (more) rows.pop_back();
    if (cursor && !cursor->forward) std::reverse(rows.begin(), rows.end());
    AssignRanks(t, board, rows);
    if (!rows.empty()) {
      const bool forward = !cursor || cursor->forward;
      if (forward ? more : true) page.nextCursor = EncodeCursor(rows.back(), true);
      if (cursor && (forward || more)) page.prevCursor = EncodeCursor(rows.front(), false);
    }
    page.records = std::move(rows);
    for (const std::string& owner : ownerIds) {
      if (auto rec = RecordOf(t, board, owner)) {
        rec->rank = RankFor(t, board, rec->score, rec->subscore);
        page.ownerRecords.push_back(std::move(*rec));
      }
    }
    page.rankCount = RankCount(t, board);
    *out = std::move(page);
    return StoreStatus::Ok;
  });
}

StoreStatus GameStore::RecordsAroundOwner(const LeaderboardConfig& board,
                                          const std::string& ownerId, int limit, RecordPage* out) {
  return Run(false, [&](SqlTransaction& t) {
    RecordPage page;
    page.rankCount = RankCount(t, board);
    const auto own = RecordOf(t, board, ownerId);
    if (!own) {
      *out = std::move(page);
      return StoreStatus::Ok;
    }
    const int others = limit - 1;
    auto above = Walk(t, board, *own, false, others);  // nearest first
    auto below = Walk(t, board, *own, true, others);
    const int wantAbove = others / 2;
    int takeAbove = std::min<int>(static_cast<int>(above.size()), wantAbove);
    int takeBelow = std::min<int>(static_cast<int>(below.size()), others - takeAbove);
    takeAbove = std::min<int>(static_cast<int>(above.size()), others - takeBelow);
    std::vector<LeaderboardRecord> rows;
    for (int i = takeAbove - 1; i >= 0; --i) rows.push_back(above[static_cast<std::size_t>(i)]);
    rows.push_back(*own);
    for (int i = 0; i < takeBelow; ++i) rows.push_back(below[static_cast<std::size_t>(i)]);
    AssignRanks(t, board, rows);
    if (takeBelow < static_cast<int>(below.size()))
      page.nextCursor = EncodeCursor(rows.back(), true);
    if (takeAbove < static_cast<int>(above.size()))
      page.prevCursor = EncodeCursor(rows.front(), false);
    page.records = std::move(rows);
    *out = std::move(page);
    return StoreStatus::Ok;
  });
}

std::optional<std::int64_t> GameStore::RankOf(const LeaderboardConfig& board,
                                              const std::string& ownerId) {
  return Run(false, [&](SqlTransaction& t) -> std::optional<std::int64_t> {
    const auto rec = RecordOf(t, board, ownerId);
    if (!rec) return std::nullopt;
    return RankFor(t, board, rec->score, rec->subscore);
  });
}

void GameStore::RevokeToken(const std::string& tokenId, std::int64_t expiresAtSec) {
  Run(true, [&](SqlTransaction& t) {
    t.Exec(
        "INSERT INTO revoked_token (token_id, expires_ms) VALUES ($1, $2)"
        " ON CONFLICT (token_id) DO NOTHING",
        {tokenId, expiresAtSec * 1000});
    t.Commit();
    return 0;
  });
}

StoreStatus GameStore::CheckStorageQuota(SqlTransaction& t, const std::string& userId) {
  const SqlResult r = t.Exec("SELECT COUNT(*), COALESCE(SUM(" + db_->ByteLength("value") +
                                 "), 0) FROM storage WHERE user_id = $1",
                             {userId});
  if (r.rows.at(0).Int(0) > quota_.maxObjects) return StoreStatus::ObjectCountQuota;
  if (r.rows.at(0).Int(1) > quota_.maxBytes) return StoreStatus::ByteQuota;
  return StoreStatus::Ok;
}

bool GameStore::ClaimToken(const std::string& tokenId, std::int64_t expiresAtSec) {
  return Run(true, [&](SqlTransaction& t) {
    const bool first = !t.Exec(
                             "INSERT INTO revoked_token (token_id, expires_ms) VALUES ($1, $2)"
                             " ON CONFLICT (token_id) DO NOTHING RETURNING token_id",
                             {tokenId, expiresAtSec * 1000})
                            .rows.empty();
    t.Commit();
    return first;
  });
}

bool GameStore::IsRevoked(const std::string& tokenId) {
  return Run(false, [&](SqlTransaction& t) {
    return !t.Exec("SELECT 1 FROM revoked_token WHERE token_id = $1", {tokenId}).rows.empty();
  });
}

void GameStore::PruneRevocations(std::int64_t nowSec) {
  Run(true, [&](SqlTransaction& t) {
    t.Exec("DELETE FROM revoked_token WHERE expires_ms < $1", {nowSec * 1000});
    t.Commit();
    return 0;
  });
}

void GameStore::FillBoard(const LeaderboardConfig& board, const std::vector<std::int64_t>& scores,
                          const std::string& idPrefix) {
  // Many rows per statement (the text is built from constant pieces; every value is a
  // parameter), many statements per transaction.
  constexpr std::size_t kRows = 500;
  constexpr std::size_t kBatch = 50000;
  const auto insertSql = [](std::size_t rows) {
    std::string sql =
        "INSERT INTO lb_record (board, owner_id, username, score, subscore, num_score,"
        " metadata, create_ms, update_ms) VALUES ";
    for (std::size_t r = 0; r < rows; ++r) {
      const std::size_t p = r * 4;
      sql += (r ? ", (" : "(") + std::string("$") + std::to_string(p + 1) + ", $" +
             std::to_string(p + 2) + ", $" + std::to_string(p + 2) + ", $" + std::to_string(p + 3) +
             ", 0, 1, '{}', $" + std::to_string(p + 4) + ", $" + std::to_string(p + 4) + ")";
    }
    return sql;
  };
  const std::string fullSql = insertSql(kRows);
  for (std::size_t start = 0; start < scores.size(); start += kBatch) {
    Run(true, [&](SqlTransaction& t) {
      BucketDeltas deltas;
      const std::int64_t now = NowMs();
      const std::size_t end = std::min(scores.size(), start + kBatch);
      for (std::size_t i = start; i < end; i += kRows) {
        const std::size_t rows = std::min(kRows, end - i);
        std::vector<SqlValue> params;
        params.reserve(rows * 4);
        for (std::size_t r = i; r < i + rows; ++r) {
          params.emplace_back(board.id);
          params.emplace_back(idPrefix + std::to_string(r));
          params.emplace_back(scores[r]);
          params.emplace_back(now);
          AddToBuckets(deltas, scores[r], ShardOf(idPrefix + std::to_string(r)), +1);
        }
        t.Exec(rows == kRows ? fullSql : insertSql(rows), params);
      }
      ApplyBuckets(t, board.id, deltas);
      t.Commit();
      return 0;
    });
  }
}

}  // namespace kxs
