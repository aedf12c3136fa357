#include "features/daily_login_manager.h"

#include <algorithm>

#include "data/configuration.h"
#include "data/load_save_data.h"
#include "features/daily_calendar.h"
#include "features/daily_login_dialog.h"
#include "features/mission_tracker.h"
#include "floor/kestrix_manager.h"
#include "platform/device/clock.h"
#include "platform/log/log.h"
#include "platform/storage/settings_store.h"
#include "ui/ui_manager.h"

namespace Kestrix {

void DailyLoginManager::Init() {
  listData = LoadSaveData::GetLoginData();
  if (auto* tracker = engine().FindObjectOfType<MissionTracker>(true)) {
    // Kept soon: a start that ends before the next save simply gives them again.
    KestrixManager::Instance().ledger().GiveMissions(tracker->table.missions,
                                                     kx::device::ToFileTime(kx::device::UtcNow()));
  }
  checkDailyLogin();
  checkStartTimeOnline();
}

void DailyLoginManager::checkDailyLogin() {
  kx::storage::SettingsStore& settings = kx::storage::Settings();
  const std::string daily = settings.GetString(DAILY_LOGIN_SAVE);
  kx::log::Info("checkDailyLogin " + std::to_string(settings.GetInt(DAILY_LOGIN_NUMBER, -1)));
  if (daily.empty()) settings.SetInt(DAILY_LOGIN_NUMBER, 0);  // the first run

  const int today = daily_calendar::DayNumber(kx::device::ToOleDate(kx::device::LocalNow()));
  const daily_calendar::DayCheck check =
      daily_calendar::Check(daily, settings.GetString(DAILY_LOGIN_SEEN), today);
  if (check.storedDateBroken)
    kx::log::Error("Daily holds no date (\"" + daily + "\"): read as yesterday");
  settings.SetString(DAILY_LOGIN_SAVE, check.daily);
  settings.SetString(DAILY_LOGIN_SEEN, check.seen);
  if (!check.newDay) return;
  notiDailyLoginRewardReady = true;
  const int n = settings.GetInt(DAILY_LOGIN_NUMBER, -1);
  settings.SetInt(DAILY_LOGIN_NUMBER, n + 1);

  UIManager& ui = UIManager::Instance();
  if (auto* dialog = ui.GetDialogComponent<DailyLoginDialog>(DialogType::Login))
    dialog->isAllowClaimRewardDaily = true;
  // A new player's first start shows nothing over the floor: day 1 waits in the more menu.
  if (!daily.empty()) ui.ShowDialog(true, DialogType::Login);
  // Every new day, the first one too, sets one free spin (set, not added: they do not pile up).
  // The day found ("Daily") and its free spin reach the disk in one save, now (the settings
  // travel with the record's save): a start that ends before it finds the same new day again,
  // and no other flush of the settings can make the day found durable without its spin.
  RecordLedger& ledger = KestrixManager::Instance().ledger();
  ledger.GiveDailySpin();
  ledger.SaveNow();
}

void DailyLoginManager::checkStartTimeOnline() {
  const Configuration* config = Configuration::instance();
  const std::size_t targets = config ? config->DURATION_AM_ONLINE.size() : 0;
  listTargertOnline.assign(targets, false);
  nextTargetTimeOnline = targets > 0 ? config->DURATION_AM_ONLINE[0] * 60.0f : 0.0f;
  startTimeOnline = engine().time().RunningTime();
}

int DailyLoginManager::GetCurrentTargetIdx() const {
  return static_cast<int>(std::count(listTargertOnline.begin(), listTargertOnline.end(), true));
}

void DailyLoginManager::UpgradeTimeOnline(int idx) {
  const Configuration* config = Configuration::instance();
  if (!config || idx < 0 || idx >= static_cast<int>(listTargertOnline.size())) return;
  listTargertOnline[static_cast<std::size_t>(idx)] = true;
  const int last = static_cast<int>(config->DURATION_AM_ONLINE.size()) - 1;
  const int next = std::min(idx + 1, last);
  nextTargetTimeOnline = config->DURATION_AM_ONLINE[static_cast<std::size_t>(next)] * 60.0f;
}

void DailyLoginManager::OnFrame() {
  // Nothing is ready before the targets are set up, nor once every target is claimed.
  if (listTargertOnline.empty() ||
      GetCurrentTargetIdx() >= static_cast<int>(listTargertOnline.size()))
    return;
  if (nextTargetTimeOnline < engine().time().RunningTime() - startTimeOnline)
    notiOnlineRewardReady = true;
}

}  // namespace Kestrix
