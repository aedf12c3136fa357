#include "leaderboard_sql.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "crypto.h"
#include "rank_buckets.h"

namespace kxs::board {
namespace {

constexpr std::int64_t kBucketShards = 8;

// Whether (s, ss) ranks strictly above (os, oss) on `board`.
bool Better(const LeaderboardConfig& board, std::int64_t s, std::int64_t ss, std::int64_t os,
            std::int64_t oss) {
  if (Desc(board)) return s > os || (s == os && ss > oss);
  return s < os || (s == os && ss < oss);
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

std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
  if (b > 0 && a > std::numeric_limits<std::int64_t>::max() - b)
    return std::numeric_limits<std::int64_t>::max();
  return a + b;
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

}  // namespace

LeaderboardRecord RecordFrom(const std::string& board, const SqlRow& r, std::size_t first) {
  LeaderboardRecord rec;
  rec.leaderboardId = board;
  ReadColumns(r, kRecordRow, rec, first);
  if (r.cells.size() > first + kRecordRow.size())
    rec.displayName = r.Text(first + kRecordRow.size());
  return rec;
}

bool Desc(const LeaderboardConfig& board) { return board.sortOrder == SortOrder::Descending; }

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
      std::string("SELECT ") + kShownRecordColumns + kShownRecordSource + " WHERE r.board = $1";
  static const std::string down =
      " ORDER BY r.score DESC, r.subscore DESC, r.owner_id DESC LIMIT $5";
  static const std::string up = " ORDER BY r.score ASC, r.subscore ASC, r.owner_id ASC LIMIT $5";
  static const std::string topDesc =
      base + " ORDER BY r.score DESC, r.subscore DESC, r.owner_id DESC LIMIT $2";
  static const std::string topAsc =
      base + " ORDER BY r.score ASC, r.subscore ASC, r.owner_id ASC LIMIT $2";
  static const std::string less = base + " AND (r.score, r.subscore, r.owner_id) < ($2, $3, $4)";
  static const std::string more = base + " AND (r.score, r.subscore, r.owner_id) > ($2, $3, $4)";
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
  static const std::string sql = std::string("SELECT ") + kShownRecordColumns + kShownRecordSource +
                                 " WHERE r.board = $1 AND r.owner_id = $2";
  const SqlResult r = t.Exec(sql, {board.id, owner});
  if (r.rows.empty()) return std::nullopt;
  return RecordFrom(board.id, r.rows[0]);
}

std::int64_t ShardOf(const std::string& owner) {
  return static_cast<std::int64_t>(std::hash<std::string>{}(owner) % kBucketShards);
}

void AddToBuckets(BucketDeltas& deltas, std::int64_t score, std::int64_t shard, std::int64_t sign) {
  const ScoreBucket b = BucketOf(score);
  deltas[{0, b.coarse, shard}] += sign;
  deltas[{1, b.fine, shard}] += sign;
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

}  // namespace kxs::board
