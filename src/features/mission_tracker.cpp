#include "features/mission_tracker.h"

#include <algorithm>
#include <string>

#include "data/configuration.h"
#include "data/load_save_data.h"
#include "floor/kestrix_manager.h"
#include "platform/log/log.h"
#include "platform/storage/settings_store.h"
#include "ui/giftbox_dialog.h"
#include "ui/ui_manager.h"

namespace Kestrix {

namespace {

// The index of the dollar slot's denomination in its note table: how often it was upgraded.
int UsdUpgrades(const PlayerData& player) {
  const Configuration* config = Configuration::instance();
  // The amount owned is looked up as a note value: a match with the third note gives 2. Nothing
  // owned, no note table or a value that is not in it all give 0.
  const int owned = player.GetCurrencyBaseValue(DollarType::USD);
  if (!config || owned == 0) return 0;
  const auto* notes = config->GetListNote(DollarType::USD);
  if (!notes) return 0;
  for (std::size_t i = 0; i < notes->size(); ++i)
    if ((*notes)[i].num == owned) return static_cast<int>(i);
  return 0;
}

// These types grow by events that the record does not hold, so count raises them and Advance must
// leave their level alone. The rest can be worked out again from the record at any time.
bool Counted(TaskTypeData type) {
  return type == TaskTypeData::USE_BOOSTER_ROBOT || type == TaskTypeData::USE_BOOSTER_GOLDTIME ||
         type == TaskTypeData::SPIN_TIMES;
}

}  // namespace

int MissionTracker::DaysSinceFirstLogin(const PlayerData& player, kx::device::SystemTime nowUtc) {
  if (player.timeFirstLogin == 0) return 0;
  const double elapsed =
      std::chrono::duration<double>(nowUtc - kx::device::FromFileTime(player.timeFirstLogin))
          .count();
  return elapsed <= 0.0 ? 0 : static_cast<int>(elapsed / kDaySeconds);
}

// Only queues the spin; OnFrame counts it. Without a current engine or a tracker the spin goes
// uncounted.
void MissionTracker::NotifySpin() {
  if (auto* tracker = kx::engine::Engine::Current()
                          ? kx::engine::Engine::Current()->FindObjectOfType<MissionTracker>(true)
                          : nullptr)
    ++tracker->pendingSpins_;
}

void MissionTracker::OnCreate() { table = ReadProgressionTable(); }

void MissionTracker::OnFrame() {
  KestrixManager& manager = KestrixManager::Instance();
  if (!manager.IsRecordLoaded()) return;
  const PlayerData& player = manager.playerData;
  const int days = DaysSinceFirstLogin(player, kx::device::UtcNow());
  // Rising edges of the booster flags are the boosters' starts.
  if (manager.IsRobotTime && !robotTime_) count(player, TaskTypeData::USE_BOOSTER_ROBOT, days);
  if (manager.IsGoldTime && !goldTime_) count(player, TaskTypeData::USE_BOOSTER_GOLDTIME, days);
  robotTime_ = manager.IsRobotTime;
  goldTime_ = manager.IsGoldTime;
  for (; pendingSpins_ > 0; --pendingSpins_) count(player, TaskTypeData::SPIN_TIMES, days);
  Advance();
}

void MissionTracker::count(const PlayerData& player, TaskTypeData type, int days) {
  RecordLedger& ledger = KestrixManager::Instance().ledger();
  const RecordLedger::Step step = ledger.OneStep();  // one save for every mission counted
  for (const SharedTask& task : player.listTasks) {
    if (!task || task->type != type || task->isCompleted || task->day > days) continue;
    ledger.StepMission(task);
  }
}

void MissionTracker::Advance() {
  RecordLedger& ledger = KestrixManager::Instance().ledger();
  const PlayerData& player = ledger.record();
  const int days = DaysSinceFirstLogin(player, kx::device::UtcNow());
  const RecordLedger::Step step = ledger.OneStep();  // one save for every mission completed
  for (const SharedTask& task : player.listTasks) {
    if (!task || task->isCompleted || task->day > days) continue;
    if (!Counted(task->type)) {
      int reached = task->level;
      switch (task->type) {
        case TaskTypeData::WALLET_LEVEL: reached = player.speedIdx + 1; break;
        case TaskTypeData::UNLOCK_CURRENCY:
          reached = static_cast<int>(player.listOwn.size());
          break;
        case TaskTypeData::UPGRADE_USD_SLOT: reached = UsdUpgrades(player); break;
        default: break;
      }
      ledger.ShowMissionLevel(task, std::clamp(reached, 0, std::max(task->targetLevel, 0)));
    }
    if (task->targetLevel > 0 && task->level >= task->targetLevel) {
      ledger.CompleteMission(task);
      ++completed_;
      kx::log::Info("Mission complete: " + task->content);
    }
  }
}

bool MissionTracker::IsWithdrawn(const PlayerData& player) const {
  // Read from the store once; kept up to date by Withdraw (the dialog asks every frame).
  if (!withdrawnRead_) {
    withdrawnFor_ = kx::storage::Settings().GetString(kWithdrawnKey);
    withdrawnRead_ = true;
  }
  // Compares with this record's own first login, so a withdrawal stored for another set does not
  // block this one.
  return !withdrawnFor_.empty() && withdrawnFor_ == std::to_string(player.timeFirstLogin);
}

bool MissionTracker::CanWithdraw(const PlayerData& player) const {
  return !player.listTasks.empty() && player.CheckIfAllTaskDone() && !IsWithdrawn(player);
}

bool MissionTracker::Withdraw(const PlayerData& player) {
  if (!CanWithdraw(player)) return false;
  if (const auto* shown =
          UIManager::Instance().GetDialogComponent<GiftBoxDialog>(DialogType::Giftbox);
      shown && shown->IsShown())
    return false;  // another box's rewards are showing: withdraw once it has closed
  ++withdrawals_;
  // Recorded with the rewards, in the box's one save (the settings are flushed with the
  // record), so a crash can neither pay the reward twice nor mark it paid unpaid; the open
  // box keeps a second withdrawal out meanwhile.
  const std::string set = std::to_string(player.timeFirstLogin);
  kx::engine::Ref<MissionTracker> self(this);
  auto markPaid = [set, self] {
    // The crash test counts these lines against the mark on disk.
    kx::log::Info("=== Missions - rewards withdrawn for " + set);
    kx::storage::Settings().SetString(kWithdrawnKey, set);
    if (MissionTracker* tracker = self.get()) {
      tracker->withdrawnFor_ = set;
      tracker->withdrawnRead_ = true;
    }
  };
  UIManager& ui = UIManager::Instance();
  if (auto* box = ui.GetDialogComponent<GiftBoxDialog>(DialogType::Giftbox)) {
    box->Setup(table.missionReward);
    box->onCredited = markPaid;
    box->callback = {};
    ui.ShowDialog(true, DialogType::Giftbox);
  } else {
    RecordLedger& ledger = KestrixManager::Instance().ledger();
    const RecordLedger::Step step = ledger.OneStep();
    ledger.GrantPrizes(table.missionReward);
    markPaid();
  }
  return true;
}

}  // namespace Kestrix
