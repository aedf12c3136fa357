#include "sim/policy.h"

#include <cmath>

namespace kx::sim {

namespace {
std::vector<Policy> KnownPolicies() {
  return {
      {.name = "diligent", .tapsPerSecond = 3.0},
      {.name = "idle", .tapsPerSecond = 1.0, .visitMinutes = 3.0, .everyMinutes = 30.0},
      {.name = "refuser", .tapsPerSecond = 3.0, .watchesAdverts = false},
      {.name = "spender", .tapsPerSecond = 3.0, .buysPacks = true},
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

bool IsAtGame(const Policy& policy, double gameSeconds) {
  if (policy.visitMinutes <= 0.0 || policy.everyMinutes <= 0.0) return true;
  const double intoCycle = std::fmod(gameSeconds, policy.everyMinutes * 60.0);
  return intoCycle < policy.visitMinutes * 60.0;
}

PolicyBot::PolicyBot(Policy policy, std::uint64_t runSeed)
    : policy_(std::move(policy)), tapper_(policy_.tapsPerSecond, runSeed) {
  tapper_.SetWatchesAdverts(policy_.watchesAdverts);
}

void PolicyBot::BeforeFrame(engine::Engine& engine) {
  if (!IsAtGame(policy_, engine.time().time)) {
    ++awayFrames_;
    return;
  }
  tapper_.BeforeFrame(engine);
}

nlohmann::ordered_json PolicyBot::Report() const {
  nlohmann::ordered_json report = tapper_.Report();
  report["policy"] = policy_.name;
  report["watchesAdverts"] = policy_.watchesAdverts;
  report["awayFrames"] = awayFrames_;
  return report;
}

}  // namespace kx::sim
