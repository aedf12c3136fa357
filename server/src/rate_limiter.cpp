/*
 * Allow and HasToken pick a shard by the key's hash, lock it and have Refill credit the time
 * passed before they look at the tokens. Keys in different shards do not wait for each other.
 */
#include "rate_limiter.h"

#include <algorithm>
#include <functional>

namespace kxs {

RateLimiter::RateLimiter(double ratePerSec, double burst) : rate_(ratePerSec), burst_(burst) {}

void RateLimiter::SetRates(double ratePerSec, double burst) {
  rate_.store(ratePerSec, std::memory_order_relaxed);
  burst_.store(burst, std::memory_order_relaxed);
}

// The caller must hold the shard's mutex for as long as it uses the returned reference, since
// another call's sweep may erase the entry.
RateLimiter::Bucket& RateLimiter::Refill(Shard& shard, const std::string& key) {
  const double rate = rate_.load(std::memory_order_relaxed);
  const double burst = burst_.load(std::memory_order_relaxed);
  const auto now = Clock::now();
  if (shard.buckets.size() > 50000) {
    // Forget keys whose bucket has filled up again: they are as good as new.
    std::erase_if(shard.buckets, [&](const auto& entry) {
      const double idle = std::chrono::duration<double>(now - entry.second.last).count();
      return entry.second.tokens + idle * rate >= burst;
    });
  }
  auto [it, fresh] = shard.buckets.try_emplace(key, Bucket{burst, now});
  Bucket& b = it->second;
  if (!fresh) {
    const double elapsed = std::chrono::duration<double>(now - b.last).count();
    // At rate 2 and burst 10, a bucket with 3 tokens left idle for 1.5 s holds 6; after 10 s it
    // stops at 10.
    b.tokens = std::min(burst, b.tokens + elapsed * rate);
    b.last = now;
  }
  return b;
}

bool RateLimiter::Allow(const std::string& key) {
  Shard& shard = shards_[std::hash<std::string>{}(key) % 16];
  std::lock_guard<std::mutex> lock(shard.mutex);
  Bucket& b = Refill(shard, key);
  if (b.tokens < 1) return false;
  b.tokens -= 1;
  return true;
}

bool RateLimiter::HasToken(const std::string& key) {
  Shard& shard = shards_[std::hash<std::string>{}(key) % 16];
  std::lock_guard<std::mutex> lock(shard.mutex);
  return Refill(shard, key).tokens >= 1;
}

}  // namespace kxs
