// Pacing checks: what a designer promises about the economy, one sentence a line, checked
// against a study. Lines (blank lines and "#" comments are skipped; "the", "a", "player" and
// "players" may be written for reading's sake):
//
//   wallet level 5 before 15 minutes for the median diligent player
//   milestone 3 before 1 hour for p90 idle players
//   no gap between purchases over 10 minutes in the first hour for the median diligent player
//   adverts per hour at most 30 for every refuser player
//   adverts per hour at least 5 for the median diligent player
//   dead time at most 20 minutes in the first 2 hours for the median diligent player
//
// A quantile is "median", "pNN" (0..100) or "every" (the worst player). Times take "minute(s)"
// or "hour(s)". A check names a policy; it is checked in every configuration of the study that
// has players of that policy, and fails when none has.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sim/analysis.h"

namespace kx::sim {

struct PacingCheck {
  enum class Kind { ReachBefore, NoGapOver, AdvertsAtMost, AdvertsAtLeast, DeadAtMost };
  Kind kind = Kind::ReachBefore;
  std::string text;         // the line as written
  std::string level;        // ReachBefore: "wallet" or "milestone"
  std::int64_t target = 0;  // ReachBefore: the level
  double limit = 0.0;       // minutes (ReachBefore, NoGapOver, DeadAtMost) or adverts per hour
  double window = 0.0;      // minutes of play looked at (0: the whole play)
  double quantile = 0.5;    // over the players; 1 = every player
  std::string policy;
};

struct PacingOutcome {
  std::string text;
  std::string config;
  bool holds = false;
  double measured = 0.0;  // what the quantile came to (minutes or adverts per hour)
  std::string detail;     // a readable line: "median 12.3 min (limit 15)"
};

// Parses one line; nothing and `error` filled for a line that says something else.
std::optional<PacingCheck> ParsePacingLine(const std::string& line, std::string* error);
// Parses a whole file's text; errors name their line numbers.
std::vector<PacingCheck> ParsePacing(const std::string& text, std::vector<std::string>* errors);

// Checks every check in every configuration of the groups.
std::vector<PacingOutcome> CheckPacing(const std::vector<PacingCheck>& checks,
                                       const std::vector<Group>& groups);

}  // namespace kx::sim
