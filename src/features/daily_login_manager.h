// DailyLoginManager: the seven-day login calendar's new-day check and the online-time targets.
//
// The game manager calls Init once per app start, after the player record is loaded: it reads
// the "login" table, runs the new-day check and sets up the online-time targets, which count
// running time from that moment. The two ready flags are read by the badges.
//
// The new-day check belongs with the login dialog that lets the player claim the day: until
// that dialog is in the game, checkDailyLogin writes one log line and changes nothing, so no
// day is used up (the stored "Daily" and "Number" stay as they are) before it can be claimed.
//
// The online ready flag rises when the next unclaimed target's time has passed; it stays down
// before Init has set the targets up and once all of them are claimed.
#pragma once

#include <string_view>
#include <vector>

#include "core/singleton_behavior.h"
#include "data/game_tables.h"

namespace Kestrix {

class DailyLoginManager : public SingletonBehavior<DailyLoginManager> {
 public:
  static constexpr std::string_view kTypeName = "Kestrix.DailyLoginManager";

  // Stored-settings keys of the calendar.
  static constexpr std::string_view DAILY_LOGIN_SAVE = "Daily";
  static constexpr std::string_view DAILY_LOGIN_RECEIVE = "Receive";
  static constexpr std::string_view DAILY_LOGIN_NUMBER = "Number";

  std::vector<LoginData> listData;  // the "login" table; empty until Init
  float startTimeOnline = 0.0f;       // running time (s) when the targets were set up
  float nextTargetTimeOnline = 0.0f;  // seconds after startTimeOnline of the next target
  std::vector<bool> listTargertOnline;  // one per online target, true once claimed
  bool notiDailyLoginRewardReady = false;
  bool notiOnlineRewardReady = false;

  void Init();
  void checkDailyLogin();
  void checkStartTimeOnline();
  float GetStartTimeOnline() const { return startTimeOnline; }
  // How many targets are claimed: the index of the next one, as they are claimed in order.
  int GetCurrentTargetIdx() const;
  void UpgradeTimeOnline(int idx);

 protected:
  void OnFrame() override;
};

}  // namespace Kestrix
