#include "rank_buckets.h"

#include <bit>

namespace kxs {

ScoreBucket BucketOf(std::int64_t score) {
  const auto value = static_cast<std::uint64_t>(score);
  const int length = static_cast<int>(std::bit_width(value));  // 0 for a score of 0
  ScoreBucket b;
  b.coarse = length;
  if (length <= 9) {
    // Few enough scores of this length that each has a bucket of its own.
    const std::uint64_t mantissa = length == 0 ? 0 : (value << (9 - length)) & 0xff;
    b.fine = static_cast<std::int64_t>(length) * 256 + static_cast<std::int64_t>(mantissa);
    b.low = b.high = score;
    return b;
  }
  const int shift = length - 9;
  const std::uint64_t mantissa = (value >> shift) & 0xff;
  b.fine = static_cast<std::int64_t>(length) * 256 + static_cast<std::int64_t>(mantissa);
  const std::uint64_t low = (value >> shift) << shift;
  b.low = static_cast<std::int64_t>(low);
  b.high = static_cast<std::int64_t>(low + ((std::uint64_t{1} << shift) - 1));
  return b;
}

}  // namespace kxs
