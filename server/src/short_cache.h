// A small thread-safe map whose entries hold for a fixed time, for answers that may be a
// moment old: the first page of a leaderboard (read by every player, changed by every score)
// and sessions already checked against the logouts. Entries past their time are dropped as
// the map grows; a time of zero turns the cache off.
#pragma once

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace kxs {

class ShortCache {
 public:
  explicit ShortCache(int milliseconds) : life_(std::chrono::milliseconds(milliseconds)) {}

  std::optional<std::string> Get(const std::string& key) {
    if (life_.count() == 0) return std::nullopt;
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = entries_.find(key);
    if (it == entries_.end() || it->second.until < Clock::now()) return std::nullopt;
    return it->second.value;
  }

  void Put(const std::string& key, std::string value) {
    if (life_.count() == 0) return;
    const auto now = Clock::now();
    std::lock_guard<std::mutex> lock(mutex_);
    if (entries_.size() > 100000)
      std::erase_if(entries_, [&](const auto& e) { return e.second.until < now; });
    entries_[key] = Entry{std::move(value), now + life_};
  }

  void Erase(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.erase(key);
  }

 private:
  using Clock = std::chrono::steady_clock;
  struct Entry {
    std::string value;
    Clock::time_point until;
  };
  Clock::duration life_;
  std::mutex mutex_;
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace kxs
