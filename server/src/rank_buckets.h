// Score buckets that let a leaderboard tell a rank without walking the records above it.
//
// Every score (zero or more) falls in one fine bucket: its bit length and the eight bits
// after its leading one, so a bucket spans under 1/256 of its scores' size. Each fine bucket
// lies inside one coarse bucket (the bit length alone, 64 at most). The database keeps a count
// of records per bucket of both levels; the rank of a score is then one plus the counts of the
// coarse buckets above it (at most 64 rows), of the fine buckets above it within its coarse
// bucket (at most 256 rows) and of the records above it inside its own fine bucket (an index
// range holding a small share of the players).
#pragma once

#include <cstdint>

namespace kxs {

struct ScoreBucket {
  std::int64_t coarse = 0;  // 0..64
  std::int64_t fine = 0;    // coarse * 256 + the next eight bits
  std::int64_t low = 0;     // the lowest score of the fine bucket
  std::int64_t high = 0;    // the highest score of the fine bucket
};

// `score` must be zero or more.
ScoreBucket BucketOf(std::int64_t score);

}  // namespace kxs
