// The leaderboard's SQL, shared by the store's score writes, its reads and the operator's
// tools: rows to records, ranks from the bucket counts (see rank_buckets.h), walks along a
// board in its order, and the changes to the counts that every added, moved or removed record
// must make in the same transaction. Whoever changes lb_record without ApplyBuckets breaks
// every rank below.
//
// Every SQL text is a constant of this file (or built from constant pieces); every value is a
// parameter. Called inside a transaction the caller owns; nothing here commits.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "game_store.h"
#include "row_columns.h"
#include "server_config.h"
#include "sql.h"

namespace kxs::board {

inline constexpr std::array<Column<LeaderboardRecord>, 8> kRecordRow{{
    {"owner_id", &LeaderboardRecord::ownerId},
    {"username", &LeaderboardRecord::username},
    {"score", &LeaderboardRecord::score},
    {"subscore", &LeaderboardRecord::subscore},
    {"num_score", &LeaderboardRecord::numScore},
    {"metadata", &LeaderboardRecord::metadata},
    {"create_ms", &LeaderboardRecord::createMs},
    {"update_ms", &LeaderboardRecord::updateMs},
}};

inline const std::string kRecordColumns = ColumnList(kRecordRow);
// What the reads show: the record's columns and its owner's display name, looked up in the
// accounts at read time (so a new name shows on every board at once, and a record whose
// account is gone, or never had a name, shows "").
inline const std::string kShownRecordColumns =
    ColumnList(kRecordRow, "r.") + ", COALESCE(u.display_name, '')";
inline constexpr const char* kShownRecordSource =
    " FROM lb_record r LEFT JOIN users u ON u.id = r.owner_id";

// Score posts written in one transaction at most.
inline constexpr std::size_t kMaxScoreBatch = 256;

// The record on `board` of a row whose cells from `first` on are kRecordColumns, or
// kShownRecordColumns (which also fill the display name).
LeaderboardRecord RecordFrom(const std::string& board, const SqlRow& row, std::size_t first = 0);
bool Desc(const LeaderboardConfig& board);

// 1 + the records strictly above (score, subscore), from the bucket counts.
std::int64_t RankFor(SqlTransaction& t, const LeaderboardConfig& board, std::int64_t score,
                     std::int64_t subscore);
// Ranks for consecutive records in board order.
void AssignRanks(SqlTransaction& t, const LeaderboardConfig& board,
                 std::vector<LeaderboardRecord>& records);
// The records on the board, from the coarse counts.
std::int64_t RankCount(SqlTransaction& t, const LeaderboardConfig& board);

struct Cursor {
  std::int64_t score = 0, subscore = 0;
  std::string owner;
  bool forward = true;
};
std::string EncodeCursor(const LeaderboardRecord& r, bool forward);
std::optional<Cursor> DecodeCursor(const std::string& text);

// The SQL that walks a board from a point: `after` the records that follow in board order,
// otherwise those that come before (nearest first); `fromStart` the first records.
const std::string& WalkSql(bool desc, bool fromStart, bool after);
std::vector<LeaderboardRecord> Walk(SqlTransaction& t, const LeaderboardConfig& board,
                                    const LeaderboardRecord& from, bool after, int count);
std::optional<LeaderboardRecord> RecordOf(SqlTransaction& t, const LeaderboardConfig& board,
                                          const std::string& owner);

// Changes to the bucket counts, by (level, bucket, shard).
using BucketDeltas = std::map<std::tuple<int, std::int64_t, std::int64_t>, std::int64_t>;
std::int64_t ShardOf(const std::string& owner);
// `sign` +1 for a record that arrives at `score`, -1 for one that leaves it.
void AddToBuckets(BucketDeltas& deltas, std::int64_t score, std::int64_t shard, std::int64_t sign);
void ApplyBuckets(SqlTransaction& t, const std::string& board, const BucketDeltas& deltas);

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
// One locked read of up to kMaxScoreBatch owners' records (`count` a power of two).
const std::string& SelectOwnersSql(std::size_t count);
// Writes `count` records: overwrites (`existing`) or inserts.
const std::string& WriteRecordsSql(std::size_t count, bool existing);

// What `op` makes of a player's record given a new score.
void ApplyScore(const LeaderboardConfig& board, LeaderboardRecord& rec, ScoreOperator op,
                std::int64_t score, std::int64_t subscore, const std::string& metadata);

}  // namespace kxs::board
