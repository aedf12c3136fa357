// Pacing checks: what a designer promises about the economy, one sentence a line, checked
// against a study. Lines (blank lines and "#" comments are skipped; "the", "a", "an", "of",
// "player" and "players" may be written for reading's sake):
//
//   wallet level 5 before 15 minutes for the median diligent player       (not after)
//   wallet level 5 not before 3 minutes for the median diligent player    (not before)
//   milestone 3 before 1 hour for p90 idle players
//   milestone 3 not before 2 minutes for p90 diligent players
//   no gap between purchases over 10 minutes in the first hour for the median diligent player
//   mean gap between purchases at least 1 minute in the first hour for the median diligent player
//   mean gap between purchases at most 4 minutes in the first hour for p90 diligent players
//   no upgrade left affordable over 10 minutes for every diligent player
//   adverts per hour at most 30 for every refuser player
//   adverts per hour at least 5 for the median diligent player
//   dead time at most 20 minutes in the first 2 hours for the median diligent player
//
// A quantile is "median", "pNN" (0..100) or "every". For an upper bound ("before", "over",
// "at most") the pNN player is the NN-th from the fastest and "every" means the slowest;
// for a lower bound ("not before", "at least") the pNN player is the NN-th from the slowest
// and "every" means the fastest, so "p90" promises something of nine players in ten either
// way. A milestone or level never reached holds "not before" and fails "before". Times take
// "minute(s)" or "hour(s)". The gaps count wallet levels and slot denominations bought; the
// mean gap is the window's minutes over the purchases in it. "No upgrade left affordable"
// bounds the longest stretch with an upgrade the player could pay in cash and did not buy.
// A check names a policy; it is checked in every configuration of the study that has players
// of that policy, and fails when none has.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sim/analysis.h"

namespace kx::sim {

struct PacingCheck {
  enum class Kind {
    ReachBefore,
    ReachNotBefore,
    NoGapOver,
    MeanGapAtLeast,
    MeanGapAtMost,
    UnboughtOver,
    AdvertsAtMost,
    AdvertsAtLeast,
    DeadAtMost
  };
  Kind kind = Kind::ReachBefore;
  std::string text;         // the line as written
  std::string level;        // Reach*: "wallet" or "milestone"
  std::int64_t target = 0;  // Reach*: the level
  double limit = 0.0;       // minutes, or adverts per hour (Adverts*)
  double window = 0.0;      // minutes of play looked at (0: the whole play)
  double quantile = 0.5;    // over the players; 1 = every player
  std::string policy;
};

struct PacingOutcome {
  std::string text;
  std::string config;
  bool holds = false;
  double measured = 0.0;  // what the quantile came to (minutes or adverts per hour)
  std::string
      detail;       // a readable line: "median of 64 diligent player(s): 12.3 min (limit 15 min)"
  std::string who;  // "median of 64 diligent player(s)"
  std::string measuredText;  // "12.3 min", "never"
  std::string limitText;     // "limit 15 min", "at least 3 min"
};

// Whether the check is a lower bound ("not before", "at least").
bool IsLowerBound(const PacingCheck& check);

// Parses one line; nothing and `error` filled for a line that says something else.
std::optional<PacingCheck> ParsePacingLine(const std::string& line, std::string* error);
// Parses a whole file's text; errors name their line numbers.
std::vector<PacingCheck> ParsePacing(const std::string& text, std::vector<std::string>* errors);

// Checks every check in every configuration of the groups.
std::vector<PacingOutcome> CheckPacing(const std::vector<PacingCheck>& checks,
                                       const std::vector<Group>& groups);

}  // namespace kx::sim
