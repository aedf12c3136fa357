/*
 * Turns the samples and events of simulated players into figures for comparing configs and
 * policies. Players are grouped first; per-player measures then work in minutes from times stored
 * in seconds, and group measures summarise them through Quantile. Samples and events must be in
 * time order, since loops stop at the first late entry and the last sample marks the end of play.
 * Missing data comes back as NaN, and something that did not happen as kNever, so callers must
 * expect both.
 */
#include "sim/analysis.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace kx::sim {

// The groups hold pointers into players, so that vector must outlive them and not reallocate. The
// map orders groups by config, then policy; sorting by seed makes the order within a group
// independent of the order of the runs.
std::vector<Group> GroupPlayers(const std::vector<PlayerResult>& players) {
  std::map<std::pair<std::string, std::string>, Group> groups;
  for (const PlayerResult& player : players) {
    Group& group = groups[{player.spec.config, player.spec.policy.name}];
    group.config = player.spec.config;
    group.policy = player.spec.policy.name;
    group.players.push_back(&player);
  }
  std::vector<Group> ordered;
  for (auto& [key, group] : groups) {
    std::sort(
        group.players.begin(), group.players.end(),
        [](const PlayerResult* a, const PlayerResult* b) { return a->spec.seed < b->spec.seed; });
    ordered.push_back(std::move(group));
  }
  return ordered;
}

// Interpolates between neighbouring ranks. For {10, 20, 40} and q = 0.9 the rank is 0.9 * 2 = 1.8,
// giving 20 + 20 * 0.8 = 36. An empty input gives NaN.
double Quantile(std::vector<double> values, double q) {
  if (values.empty()) return std::nan("");
  std::sort(values.begin(), values.end());
  const double rank = std::clamp(q, 0.0, 1.0) * static_cast<double>(values.size() - 1);
  const auto below = static_cast<std::size_t>(std::floor(rank));
  const std::size_t above = std::min(below + 1, values.size() - 1);
  const double low = values[below], high = values[above];
  // Interpolating with an infinity can produce NaN (inf - inf, or inf * 0), so an exact rank takes
  // the lower value and a fractional one the upper.
  if (std::isinf(low) || std::isinf(high))
    return rank - static_cast<double>(below) > 0.0 ? high : low;
  return low + (high - low) * (rank - static_cast<double>(below));
}

double PlayedMinutes(const PlayerResult& player) {
  return player.samples.empty() ? 0.0 : player.samples.back().seconds / 60.0;
}

double MinutesTo(const PlayerResult& player, const std::string& kind, std::int64_t level) {
  if (!player.samples.empty()) {
    const Sample& first = player.samples.front();
    // Any kind other than "wallet" is compared with the milestone.
    const std::int64_t start = kind == "wallet" ? first.walletLevel : first.milestone;
    // Only what it started with counts as reached at 0 (an event may precede the first sample).
    const bool reachedBefore =
        std::any_of(player.events.begin(), player.events.end(), [&](const PlayEvent& e) {
          return e.kind == kind && e.level >= level && e.seconds <= first.seconds;
        });
    if (start >= level && !reachedBefore) return 0.0;
  }
  // Uses >= so that a jump past the level still counts as reaching it.
  for (const PlayEvent& event : player.events)
    if (event.kind == kind && event.level >= level) return event.seconds / 60.0;
  return kNever;
}

// Samples are read as well as events, so a level held from the start counts even though no event
// reports it.
std::int64_t HighestLevel(const Group& group, const std::string& kind) {
  std::int64_t highest = 0;
  for (const PlayerResult* player : group.players) {
    for (const PlayEvent& event : player->events)
      if (event.kind == kind) highest = std::max(highest, event.level);
    for (const Sample& sample : player->samples)
      highest =
          std::max<std::int64_t>(highest, kind == "wallet" ? sample.walletLevel : sample.milestone);
  }
  return highest;
}

std::vector<double> PurchaseMinutes(const PlayerResult& player) {
  std::vector<double> minutes;
  for (const PlayEvent& event : player.events)
    if (event.kind == "wallet" || event.kind == "slot") minutes.push_back(event.seconds / 60.0);
  return minutes;
}

// Gaps lie between purchases only: n purchases give n - 1 gaps, and the wait before the first is
// left out.
std::vector<double> PurchaseGaps(const PlayerResult& player) {
  const std::vector<double> at = PurchaseMinutes(player);
  std::vector<double> gaps;
  for (std::size_t i = 1; i < at.size(); ++i) gaps.push_back(at[i] - at[i - 1]);
  return gaps;
}

// Also counts the wait before the first purchase and the one after the last. With purchases at 2
// and 5 and an end at 10, the waits are 2, 3 and 5, so the answer is 5.
double LongestGapWithin(const PlayerResult& player, double minutes) {
  const double end = std::min(minutes, PlayedMinutes(player));
  double previous = 0.0, longest = 0.0;
  for (double at : PurchaseMinutes(player)) {
    if (at > end) break;
    longest = std::max(longest, at - previous);
    previous = at;
  }
  return std::max(longest, end - previous);
}

// Divides the whole window by the number of purchases, so purchases at 2 and 5 in 10 minutes give
// 5, not 3.
double MeanGapWithin(const PlayerResult& player, double minutes) {
  const double end = std::min(minutes, PlayedMinutes(player));
  int bought = 0;
  for (double at : PurchaseMinutes(player))
    if (at <= end) ++bought;
  if (end <= 0.0) return kNever;
  return bought > 0 ? end / bought : kNever;
}

// A sample's state is taken to hold until the next sample, so the last one adds nothing; the final
// stretch is cut at the limit.
double UnboughtMinutes(const PlayerResult& player, double minutes) {
  double unbought = 0.0;
  for (std::size_t i = 0; i + 1 < player.samples.size(); ++i) {
    const Sample& sample = player.samples[i];
    const Sample& next = player.samples[i + 1];
    if (sample.seconds / 60.0 >= minutes) break;
    // Bought before the next look: the stretch ended with that purchase.
    if (sample.atGame && sample.affordable && next.purchases == sample.purchases)
      unbought += (std::min(next.seconds, minutes * 60.0) - sample.seconds) / 60.0;
  }
  return unbought;
}

// Adjoining stretches add up until a purchase, an absence or a sample with nothing affordable
// resets the sum.
double LongestUnbought(const PlayerResult& player) {
  double longest = 0.0, stretch = 0.0;
  for (std::size_t i = 0; i + 1 < player.samples.size(); ++i) {
    const Sample& sample = player.samples[i];
    const Sample& next = player.samples[i + 1];
    if (sample.atGame && sample.affordable && next.purchases == sample.purchases) {
      stretch += (next.seconds - sample.seconds) / 60.0;
      longest = std::max(longest, stretch);
    } else {
      stretch = 0.0;
    }
  }
  return longest;
}

// Only whole buckets are reported, each placed at its middle: 25 minutes in buckets of 10 give
// rows at 5 and 15. The 1e-9 keeps rounding from dropping the last one.
std::vector<IncomeRow> IncomePerMinute(const Group& group, double bucketMinutes) {
  double longest = 0.0;
  for (const PlayerResult* player : group.players)
    longest = std::max(longest, PlayedMinutes(*player));
  std::vector<IncomeRow> rows;
  for (double from = 0.0; from + bucketMinutes <= longest + 1e-9; from += bucketMinutes) {
    std::vector<double> rates;
    for (const PlayerResult* player : group.players) {
      const double before = EarnedAt(*player, from),
                   after = EarnedAt(*player, from + bucketMinutes);
      // EarnedAt gives NaN past a player's end, so those who stopped before the bucket closes are
      // left out rather than counted as earning nothing.
      if (std::isfinite(before) && std::isfinite(after))
        rates.push_back((after - before) / bucketMinutes);
    }
    if (rates.empty()) continue;
    rows.push_back({from + bucketMinutes / 2.0, Quantile(rates, 0.1), Quantile(rates, 0.5),
                    Quantile(rates, 0.9)});
  }
  return rows;
}

// The median covers only players who unlocked the currency, counting their first unlock; a
// currency nobody unlocked has no entry.
std::vector<std::pair<std::string, double>> MedianUnlockMinutes(const Group& group) {
  static constexpr const char* kOrder[] = {"USD", "JPY", "EUR", "GBP", "PHP", "KRW"};
  std::vector<std::pair<std::string, double>> unlocks;
  for (const char* currency : kOrder) {
    std::vector<double> minutes;
    for (const PlayerResult* player : group.players)
      for (const PlayEvent& event : player->events)
        if (event.kind == "unlock" && event.what == currency) {
          minutes.push_back(event.seconds / 60.0);
          break;
        }
    if (!minutes.empty()) unlocks.emplace_back(currency, Quantile(minutes, 0.5));
  }
  return unlocks;
}

// Takes the latest sample at or before the minute without interpolating, and 0 if the first sample
// comes later.
double EarnedAt(const PlayerResult& player, double minute) {
  if (player.samples.empty() || minute > PlayedMinutes(player) + 1e-9) return std::nan("");
  double earned = 0.0;
  for (const Sample& sample : player.samples) {
    if (sample.seconds / 60.0 > minute + 1e-9) break;
    earned = sample.earned;
  }
  return earned;
}

double AdvertsPerHour(const PlayerResult& player, double minutes) {
  const Sample* last = nullptr;
  for (const Sample& sample : player.samples)
    if (sample.seconds / 60.0 <= minutes) last = &sample;
  // The rate is over the time up to the last sample used, not the full window: 6 adverts by 1800 s
  // make 12 an hour.
  if (!last || last->seconds <= 0.0) return 0.0;
  return last->advertsWatched / (last->seconds / 3600.0);
}

// Counts time at the game with nothing affordable, cut at the limit: samples at 540 s and 660 s
// with a limit of 10 minutes add 1 minute.
double DeadMinutes(const PlayerResult& player, double minutes) {
  double dead = 0.0;
  for (std::size_t i = 0; i + 1 < player.samples.size(); ++i) {
    const Sample& sample = player.samples[i];
    if (sample.seconds / 60.0 >= minutes) break;
    if (sample.atGame && !sample.affordable)
      dead += (std::min(player.samples[i + 1].seconds, minutes * 60.0) - sample.seconds) / 60.0;
  }
  return dead;
}

}  // namespace kx::sim
