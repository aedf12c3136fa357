// MissionTracker: the three days of missions, from the first login to the withdrawal.
//
// At the first login (the daily-login start, once the record is loaded; RecordLedger::
// GiveMissions) a record without missions is given the authored ones (progression.json) and
// `timeFirstLogin` (now, as a UTC file time). Mission day d opens d x 24 hours after that moment;
// from then on its missions follow the game events they name, checked every frame:
//   WALLET_LEVEL          the wallet level (1 for a new player)
//   UNLOCK_CURRENCY       the currencies owned
//   USE_BOOSTER_ROBOT     robot hands started since the day opened
//   USE_BOOSTER_GOLDTIME  gold times started since the day opened
//   SPIN_TIMES            spins of the lucky wheel since the day opened
//   UPGRADE_USD_SLOT      upgrades of the dollar slot's denomination
// (UNLOCK_CITY and STAY_LEADERBOARD have no event in this game; missions of those types never
// advance.) A mission that reaches its target is marked complete and the record is saved
// locally at once; counted progress (boosters, spins) is saved as it is counted.
//
// Withdrawing (the missions dialog's button) pays the authored reward through the gift box
// when every mission is complete, once for this set of missions: the settings store keeps
// "MISSIONS_WITHDRAWN" = the set's timeFirstLogin, written with the rewards' save.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/game_records.h"
#include "data/player_data.h"
#include "features/progression_table.h"
#include "platform/device/clock.h"
#include "platform/engine/engine.h"

namespace Kestrix {

class MissionTracker : public kx::engine::Component {
 public:
  static constexpr std::string_view kWithdrawnKey = "MISSIONS_WITHDRAWN";
  static constexpr double kDaySeconds = 86'400.0;

  ProgressionTable table;  // read when the tracker is created

  // Whole mission days since the first login (0 before it, and when the clock is behind it).
  static int DaysSinceFirstLogin(const PlayerData& player, kx::device::SystemTime nowUtc);

  // A spin of the wheel was started (the spin dialog calls it).
  static void NotifySpin();

  // Brings every open mission of the game's record up to date with it (through its ledger,
  // which saves when one completes).
  void Advance();
  bool CanWithdraw(const PlayerData& player) const;
  bool IsWithdrawn(const PlayerData& player) const;
  // Pays the reward through the gift box and records the withdrawal; false when it may not.
  bool Withdraw(const PlayerData& player);

  int missionsCompleted() const { return completed_; }  // this run
  int withdrawals() const { return withdrawals_; }

 protected:
  void OnCreate() override;
  void OnFrame() override;

 private:
  void count(const PlayerData& player, TaskTypeData type, int days);

  bool robotTime_ = false;
  bool goldTime_ = false;
  int pendingSpins_ = 0;
  int completed_ = 0;
  int withdrawals_ = 0;
  mutable std::string withdrawnFor_;  // the stored "MISSIONS_WITHDRAWN"
  mutable bool withdrawnRead_ = false;
};

}  // namespace Kestrix
