#include "sim/analysis.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace kx::sim {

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

double Quantile(std::vector<double> values, double q) {
  if (values.empty()) return std::nan("");
  std::sort(values.begin(), values.end());
  const double rank = std::clamp(q, 0.0, 1.0) * static_cast<double>(values.size() - 1);
  const auto below = static_cast<std::size_t>(std::floor(rank));
  const std::size_t above = std::min(below + 1, values.size() - 1);
  const double low = values[below], high = values[above];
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
    const std::int64_t start = kind == "wallet" ? first.walletLevel : first.milestone;
    // Only what it started with counts as reached at 0 (an event may precede the first sample).
    const bool reachedBefore =
        std::any_of(player.events.begin(), player.events.end(), [&](const PlayEvent& e) {
          return e.kind == kind && e.level >= level && e.seconds <= first.seconds;
        });
    if (start >= level && !reachedBefore) return 0.0;
  }
  for (const PlayEvent& event : player.events)
    if (event.kind == kind && event.level >= level) return event.seconds / 60.0;
  return kNever;
}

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

std::vector<double> PurchaseGaps(const PlayerResult& player) {
  const std::vector<double> at = PurchaseMinutes(player);
  std::vector<double> gaps;
  for (std::size_t i = 1; i < at.size(); ++i) gaps.push_back(at[i] - at[i - 1]);
  return gaps;
}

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

double AdvertsPerHour(const PlayerResult& player, double minutes) {
  const Sample* last = nullptr;
  for (const Sample& sample : player.samples)
    if (sample.seconds / 60.0 <= minutes) last = &sample;
  if (!last || last->seconds <= 0.0) return 0.0;
  return last->advertsWatched / (last->seconds / 3600.0);
}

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
