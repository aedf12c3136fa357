/*
 * Holds the table of known players and turns a chosen one into a plan of visits, a clock start for
 * each visit and a bot that plays it. The lookups read the same table, so a policy added there is
 * found and listed at once. The bot passes the policy's numbers to its tapper, and AddUpReports
 * merges the reports of successive visits into one.
 */
#include "sim/policy.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace kx::sim {

namespace {
// Fields left out keep the defaults of Policy: the refuser keeps a limit of 12 adverts an hour,
// which has no effect at a chance of 0. Names must differ, as the lookup takes the first match.
std::vector<Policy> KnownPolicies() {
  return {
      {.name = "diligent",
       .tapsPerSecond = 3.0,
       .advertAcceptChance = 0.5,
       .advertsAtMostPerHour = 12},
      {.name = "idle",
       .tapsPerSecond = 1.0,
       .advertAcceptChance = 1.0 / 3.0,
       .advertsAtMostPerHour = 24,
       .visitMinutes = 5.0,
       .visitsAt = {8 * 60, 12 * 60 + 30, 18 * 60, 21 * 60 + 30}},
      {.name = "refuser", .tapsPerSecond = 3.0, .advertAcceptChance = 0.0},
      {.name = "spender",
       .tapsPerSecond = 3.0,
       .advertAcceptChance = 0.5,
       .advertsAtMostPerHour = 12,
       .buysPacks = true},
  };
}
}  // namespace

std::optional<Policy> PolicyByName(std::string_view name, std::string* error) {
  for (Policy& policy : KnownPolicies())
    if (policy.name == name) return policy;
  if (error) {
    std::string known;
    for (const std::string& each : PolicyNames()) known += (known.empty() ? "" : ", ") + each;
    *error = "unknown policy '" + std::string(name) + "' (known: " + known + ")";
  }
  return std::nullopt;
}

std::vector<std::string> PolicyNames() {
  std::vector<std::string> names;
  for (const Policy& policy : KnownPolicies()) names.push_back(policy.name);
  return names;
}

// With visits of 300 seconds, 700 seconds of play become 300, 300 and 100, with playedBefore at 0,
// 300 and 600. A play time of zero gives an empty plan here, but one visit of zero length for a
// player who sits through.
std::vector<Visit> PlanVisits(const Policy& policy, double playSeconds) {
  std::vector<Visit> visits;
  if (policy.visitMinutes <= 0.0 || policy.visitsAt.empty()) {
    visits.push_back({.seconds = playSeconds});
    return visits;
  }
  const double length = policy.visitMinutes * 60.0;
  double played = 0.0;
  for (int day = 0; played < playSeconds; ++day)
    for (int minute : policy.visitsAt) {
      // Ends the plan in the middle of a day; the outer condition is tested only between days.
      if (played >= playSeconds) break;
      const double seconds = std::min(length, playSeconds - played);
      visits.push_back(
          {.day = day, .minuteOfDay = minute, .seconds = seconds, .playedBefore = played});
      played += seconds;
    }
  return visits;
}

std::string VisitClockStart(const Visit& visit) {
  // The calendar's first date with the visit's time of day; the days go to --days-later, so
  // months and leap years are the clock's business.
  const std::string start = kCalendarStart;
  // The first ten characters are the date; minute 750 becomes T12:30.
  return fmt::format("{}T{:02}:{:02}", start.substr(0, 10), visit.minuteOfDay / 60,
                     visit.minuteOfDay % 60);
}

// tapper_ is built from policy_, not from the parameter, which has been moved from by then. This
// relies on policy_ being declared first.
PolicyBot::PolicyBot(Policy policy, std::uint64_t runSeed)
    : policy_(std::move(policy)), tapper_(policy_.tapsPerSecond, runSeed) {
  tapper_.SetAdvertHabit(
      {.acceptChance = policy_.advertAcceptChance, .atMostPerHour = policy_.advertsAtMostPerHour});
  if (policy_.buysPacks) tapper_.SetPackPlan(app::PackPlan{});
}

nlohmann::ordered_json PolicyBot::Report() const {
  nlohmann::ordered_json report = tapper_.Report();
  report["policy"] = policy_.name;
  report["watchesAdverts"] = policy_.advertAcceptChance > 0.0;
  return report;
}

// Whole numbers add up, 10 and 5 giving 15, and a key seen for the first time is copied. Booleans,
// text and fractions do not count as whole numbers, so the later value replaces the earlier one.
void AddUpReports(nlohmann::ordered_json& total, const nlohmann::ordered_json& visit) {
  for (const auto& [key, value] : visit.items()) {
    if (!total.contains(key)) {
      total[key] = value;
    } else if (value.is_object() && total[key].is_object()) {
      AddUpReports(total[key], value);
    } else if (value.is_number_integer() && total[key].is_number_integer()) {
      total[key] = total[key].get<std::int64_t>() + value.get<std::int64_t>();
    } else {
      total[key] = value;
    }
  }
}

}  // namespace kx::sim
