// What a study's players say, in numbers: groups of players (one configuration, one policy),
// quantiles over players, the time each player reached a wallet level or milestone, the gaps
// between its purchases, its adverts per hour and its dead time (time with nothing affordable).
// Everything is computed from the players' files alone, so a merged study reads exactly as one
// run of all its seeds.
#pragma once

#include <limits>
#include <map>
#include <string>
#include <vector>

#include "sim/player_run.h"

namespace kx::sim {

inline constexpr double kNever = std::numeric_limits<double>::infinity();

struct Group {
  std::string config;
  std::string policy;
  std::vector<const PlayerResult*> players;  // by seed
  std::string Label() const { return config + " " + policy; }
};

// Players grouped by (configuration, policy), in that order, each group's players by seed.
std::vector<Group> GroupPlayers(const std::vector<PlayerResult>& players);

// The q-quantile (0..1) of `values` (linear between ranks; kNever counts as larger than any
// value); NaN for no values.
double Quantile(std::vector<double> values, double q);

// Minutes of play when the player first reached `level` of `kind` ("wallet" or "milestone");
// 0 when it started there; kNever when it did not reach it.
double MinutesTo(const PlayerResult& player, const std::string& kind, std::int64_t level);
// The highest level of `kind` any player of the group reached.
std::int64_t HighestLevel(const Group& group, const std::string& kind);

// Minutes of play at each purchase (wallet levels and slot denominations), in order.
std::vector<double> PurchaseMinutes(const PlayerResult& player);
// Gaps in minutes between consecutive purchases.
std::vector<double> PurchaseGaps(const PlayerResult& player);
// The longest stretch without a purchase within the first `minutes` of play, counting from the
// start of play and up to the end of the window (play that ended early ends the window).
double LongestGapWithin(const PlayerResult& player, double minutes);

// Mean minutes between purchases within the first `minutes` of play (the window over the
// purchases in it; the whole window when there was none, kNever when not even one).
double MeanGapWithin(const PlayerResult& player, double minutes);

// Rewarded adverts watched per hour of play within the first `minutes` of play.
double AdvertsPerHour(const PlayerResult& player, double minutes);
// Minutes with nothing affordable (samples while at the game), within the first `minutes`.
double DeadMinutes(const PlayerResult& player, double minutes);

// Minutes with an upgrade affordable in cash that was not bought (samples while at the game),
// within the first `minutes`: a stretch starts at the first sample that finds an upgrade
// affordable and ends at the next purchase or when nothing is affordable any more.
double UnboughtMinutes(const PlayerResult& player, double minutes);
// The longest such stretch of the whole play, in minutes.
double LongestUnbought(const PlayerResult& player);

// The median player's lifetime cash earned per minute over the `bucketMinutes` after each
// multiple of it (a row per bucket: its middle minute and the quantiles 0.1, 0.5, 0.9).
struct IncomeRow {
  double minute = 0.0;
  double p10 = 0.0, median = 0.0, p90 = 0.0;
};
std::vector<IncomeRow> IncomePerMinute(const Group& group, double bucketMinutes);

// The median minute (over the group's players who got there) of each first unlock of a
// currency ("JPY" ...), in the order of the currencies; those nobody unlocked are left out.
std::vector<std::pair<std::string, double>> MedianUnlockMinutes(const Group& group);

// Lifetime cash at a minute of play (the last sample at or before it; NaN past the play).
double EarnedAt(const PlayerResult& player, double minute);

// Minutes of play a player's file covers.
double PlayedMinutes(const PlayerResult& player);

}  // namespace kx::sim
