// ContactTracker: turns "these trigger pairs touch now" into begin and end changes.
//
// Private to the physics folder. Each step the world carries over the pairs it need not test
// again (both sides asleep), then lists every other touching (trigger, other) pair it finds,
// in any order and possibly twice; Finish compares that with the previous step's list and
// reports each change once, in the order of the pairs' keys, so the order of events does not
// depend on the order Bullet keeps its pairs in.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/physics/physics_types.h"

namespace kx::physics {

struct TouchPair {
  BodyHandle trigger;
  BodyHandle other;

  bool operator==(const TouchPair&) const = default;
};

class ContactTracker {
 public:
  // Starts a step's list with the previous pairs for which keep(pair) is true.
  template <typename Keep>
  void BeginStep(Keep&& keep);
  void Touch(BodyHandle trigger, BodyHandle other) { current_.push_back({trigger, other}); }

  // Calls began(pair) for pairs new since the last Finish and ended(pair) for pairs gone,
  // sorted by (trigger, other); then the current list becomes the previous one.
  template <typename Began, typename Ended>
  void Finish(Began&& began, Ended&& ended);

  // Drops every remembered pair involving `body`, without an event (the body is gone).
  void Forget(BodyHandle body);

  std::size_t TouchingCount() const { return previous_.size(); }

 private:
  static bool Less(const TouchPair& a, const TouchPair& b) {
    if (a.trigger.Key() != b.trigger.Key()) return a.trigger.Key() < b.trigger.Key();
    return a.other.Key() < b.other.Key();
  }
  void SortCurrent();

  std::vector<TouchPair> previous_;  // sorted, unique
  std::vector<TouchPair> current_;   // carried pairs (sorted), then this step's touches
  std::size_t carried_ = 0;
  std::vector<TouchPair> merged_;  // scratch, kept to spare the allocator
};

template <typename Keep>
void ContactTracker::BeginStep(Keep&& keep) {
  current_.clear();
  for (const TouchPair& pair : previous_)
    if (keep(pair)) current_.push_back(pair);
  carried_ = current_.size();
}

template <typename Began, typename Ended>
void ContactTracker::Finish(Began&& began, Ended&& ended) {
  SortCurrent();
  std::size_t p = 0;
  std::size_t c = 0;
  while (p < previous_.size() || c < current_.size()) {
    if (c == current_.size() || (p < previous_.size() && Less(previous_[p], current_[c]))) {
      ended(previous_[p++]);
    } else if (p == previous_.size() || Less(current_[c], previous_[p])) {
      began(current_[c++]);
    } else {
      ++p;
      ++c;
    }
  }
  previous_.swap(current_);
}

}  // namespace kx::physics
