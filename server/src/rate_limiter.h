// Token buckets per key (a player's id, or an address before a login): each key may send
// `burst` requests at once and `ratePerSec` on average. Kept in memory per server instance:
// behind a load balancer every instance limits on its own, which bounds a flood all the same.
// Thread-safe; keys that sat idle long enough to be full again are forgotten now and then.
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace kxs {

class RateLimiter {
 public:
  RateLimiter(double ratePerSec, double burst);
  // Takes one token for `key`; false when the key has none left (answer 429).
  bool Allow(const std::string& key);
  // New rates from now on (a reloaded configuration); buckets keep their tokens.
  void SetRates(double ratePerSec, double burst);
  // Whether `key` has a token left now, taking none (for limits on outcomes known only later).
  bool HasToken(const std::string& key);

 private:
  using Clock = std::chrono::steady_clock;
  struct Bucket {
    double tokens = 0;
    Clock::time_point last;
  };
  struct Shard {
    std::mutex mutex;
    std::unordered_map<std::string, Bucket> buckets;
  };
  std::atomic<double> rate_;
  std::atomic<double> burst_;
  // The key's bucket brought up to now.
  Bucket& Refill(Shard& shard, const std::string& key);
  Shard shards_[16];
};

}  // namespace kxs
