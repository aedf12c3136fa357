#include "platform/physics/contact_tracker.h"

#include <algorithm>
#include <iterator>

namespace kx::physics {

// Only this step's touches need sorting: the carried pairs are in order already.
void ContactTracker::SortCurrent() {
  const auto touched = current_.begin() + static_cast<std::ptrdiff_t>(carried_);
  std::sort(touched, current_.end(), Less);
  merged_.clear();
  std::merge(current_.begin(), touched, touched, current_.end(), std::back_inserter(merged_), Less);
  merged_.erase(std::unique(merged_.begin(), merged_.end()), merged_.end());
  current_.swap(merged_);
}

void ContactTracker::Forget(BodyHandle body) {
  std::erase_if(previous_, [body](const TouchPair& pair) {
    return pair.trigger == body || pair.other == body;
  });
}

}  // namespace kx::physics
