// The milestone ladder: the authored cash milestones and the ones the game appends past them.
//
// Past the last authored milestone every new one doubles the goal of the one before, with the
// same booster rewards, and unlocks USD. Doubling leaves the 32-bit range after about thirty
// steps (an authored ladder ending at 1,000,000,000 is past it at the second), so:
// - the goal stored in an appended entry (Milestone::goalMoney) never wraps: it holds at
//   kSaturatedGoal, 2,147,483,647, once the doubled goal no longer fits;
// - GoalOf answers the real goal in double precision: an entry holding kSaturatedGoal is
//   worth twice its predecessor's real goal when that is more than kSaturatedGoal, so the
//   ladder keeps doubling (4e9, 8e9, ...) however long the game runs. The cash fields are
//   single-precision floats, which reach such goals as well. (An authored goal of exactly
//   2,147,483,647 reads as saturated too.)
// Appended entries live in the shared configuration for the rest of the run, as the game
// expects (the next start appends them again from the saved milestone index).
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "data/configuration.h"

namespace Kestrix::milestone_ladder {

inline constexpr int kSaturatedGoal = std::numeric_limits<std::int32_t>::max();

// Appends doubled milestones until index `currentMile` exists. Nothing on an empty list (an
// authoring error the configuration check reports).
void EnsureMilestone(std::vector<Milestone>& list, int currentMile);

// The cash goal of entry `index` (which must exist), in double precision.
double GoalOf(const std::vector<Milestone>& list, int index);

}  // namespace Kestrix::milestone_ladder
