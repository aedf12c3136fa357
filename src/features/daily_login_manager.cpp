#include "features/daily_login_manager.h"

#include <algorithm>

#include "data/configuration.h"
#include "data/load_save_data.h"
#include "platform/log/log.h"

namespace Kestrix {

void DailyLoginManager::Init() {
  listData = LoadSaveData::GetLoginData();
  checkDailyLogin();
  checkStartTimeOnline();
}

void DailyLoginManager::checkDailyLogin() {
  kx::log::Info("checkDailyLogin: the login calendar is not in this build; no day is used");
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
  if (listTargertOnline.empty() || GetCurrentTargetIdx() >= static_cast<int>(listTargertOnline.size()))
    return;
  if (nextTargetTimeOnline < engine().time().RunningTime() - startTimeOnline)
    notiOnlineRewardReady = true;
}

}  // namespace Kestrix
