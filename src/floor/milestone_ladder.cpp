#include "floor/milestone_ladder.h"

namespace Kestrix::milestone_ladder {

void EnsureMilestone(std::vector<Milestone>& list, int currentMile) {
  if (list.empty() || currentMile < 0) return;
  const auto wanted = static_cast<std::size_t>(currentMile) + 1;
  if (list.size() >= wanted) return;
  list.reserve(wanted);
  while (list.size() < wanted) {
    const Milestone last = list.back();
    const double doubled = 2.0 * GoalOf(list, static_cast<int>(list.size()) - 1);
    Milestone next = last;
    next.goalMoney = doubled >= kSaturatedGoal ? kSaturatedGoal : static_cast<int>(doubled);
    next.unlockNote = DollarType::USD;
    list.push_back(next);
  }
}

double GoalOf(const std::vector<Milestone>& list, int index) {
  // Walk back to the last entry that holds its real goal, then double forward. Only saturated
  // appended entries are walked, so this is short for any reachable index.
  int first = index;
  while (first > 0 && list[static_cast<std::size_t>(first)].goalMoney == kSaturatedGoal) --first;
  double goal = list[static_cast<std::size_t>(first)].goalMoney;
  for (int i = first + 1; i <= index; ++i) {
    const double doubled = 2.0 * goal;
    goal = doubled > kSaturatedGoal ? doubled : static_cast<double>(kSaturatedGoal);
  }
  return goal;
}

}  // namespace Kestrix::milestone_ladder
