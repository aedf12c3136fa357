/*
 * Gathers the daily features' figures from the scene's objects into JSON for the run report. Both
 * functions only read, and a feature that is not in the scene reports zeros, so the report has the
 * same keys either way.
 */
#include "app/daily_report.h"

#include <map>

#include "data/game_records.h"
#include "features/daily_login_manager.h"
#include "features/mission_tracker.h"
#include "features/spin_dialog.h"
#include "features/welcome_back.h"

namespace kx::app {

nlohmann::ordered_json DailyJson(const engine::Engine& engine) {
  nlohmann::ordered_json spins = {
      {"free", 0}, {"premium", 0}, {"prizes", nlohmann::ordered_json::object()}};
  // Without a wheel in the scene the zeros and the empty prize list above stand.
  if (const auto* spin = engine.FindObjectOfType<Kestrix::SpinDialog>(true)) {
    const Kestrix::SpinTally& t = spin->tally();
    spins["free"] = t.freeSpins;
    spins["premium"] = t.premiumSpins;
    // By kind, in the kinds' order: how many prizes and how much they paid.
    std::map<int, std::pair<int, long long>> byKind;
    // A kind's first prize starts from a zero pair. Two prizes of one kind paying 100 and 50
    // become count 2, amount 150.
    for (const Kestrix::RewardData& prize : t.prizes) {
      auto& [count, amount] = byKind[static_cast<int>(prize.rewardType)];
      ++count;
      amount += prize.rewardNum;
    }
    // The map walks its kinds in ascending number and ordered_json keeps insertion order, so equal
    // runs print equal text.
    for (const auto& [kind, paid] : byKind)
      spins["prizes"][Kestrix::RewardTypeName(static_cast<Kestrix::RewardType>(kind))] = {
          {"count", paid.first}, {"amount", paid.second}};
  }
  nlohmann::ordered_json daily;
  daily["spins"] = spins;
  const auto* login = engine.FindObjectOfType<Kestrix::DailyLoginManager>(true);
  daily["loginDaysClaimed"] = login ? login->loginDaysClaimed : 0;
  daily["onlineRewardsClaimed"] = login ? login->onlineRewardsClaimed : 0;
  const auto* missions = engine.FindObjectOfType<Kestrix::MissionTracker>(true);
  daily["missionsCompleted"] = missions ? missions->missionsCompleted() : 0;
  daily["missionRewardsWithdrawn"] = missions ? missions->withdrawals() : 0;
  return daily;
}

nlohmann::ordered_json WelcomeBackJson(const engine::Engine& engine) {
  // A default tally stands in when the scene has no WelcomeBack.
  Kestrix::WelcomeBackTally tally;
  if (const auto* offers = engine.FindObjectOfType<Kestrix::WelcomeBack>(true))
    tally = offers->Tally();
  return {{"secondsAway", tally.secondsAway},
          {"cashOffered", tally.cashOffered},
          {"cashCollected", tally.cashCollected},
          {"doubled", tally.doubled}};
}

}  // namespace kx::app
