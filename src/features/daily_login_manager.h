// DailyLoginManager: the seven-day login calendar's new-day check and the online-time targets.
//
// The game manager calls Init once per app start, after the player record is loaded: it reads
// the "login" table, runs the new-day check and sets up the online-time targets, which count
// running time from that moment. The two ready flags are read by the badges.
//
// The new-day check (once per app start) follows the player's local calendar day
// (daily_calendar.h: a clock set back never pays a day twice). A new day, the first start
// included, makes the next cell of the calendar claimable for this run and sets the record's
// free spin to 1 (the record is saved); it opens the login dialog, except at a new player's
// very first start, which shows nothing over the floor (day 1 waits in the more menu). Init
// also gives a new player the three days of missions (mission_tracker.h).
//
// The online ready flag rises when the next unclaimed target's time has passed; it stays down
// before Init has set the targets up and once all of them are claimed.
#pragma once

#include <string_view>
#include <vector>

#include "core/singleton_behavior.h"
#include "data/game_tables.h"
#include "floor/daily_login_check.h"

namespace Kestrix {

class DailyLoginManager : public SingletonBehavior<DailyLoginManager>, public DailyLoginCheck {
 public:
  static constexpr std::string_view kTypeName = "Kestrix.DailyLoginManager";

  // Stored-settings keys of the calendar.
  static constexpr std::string_view DAILY_LOGIN_SAVE = "Daily";
  static constexpr std::string_view DAILY_LOGIN_RECEIVE = "Receive";
  static constexpr std::string_view DAILY_LOGIN_NUMBER = "Number";
  // The days already counted (daily_calendar.h), beside "Daily".
  static constexpr std::string_view DAILY_LOGIN_SEEN = "DailySeen";

  std::vector<LoginData> listData;      // the "login" table; empty until Init
  float startTimeOnline = 0.0f;         // running time (s) when the targets were set up
  float nextTargetTimeOnline = 0.0f;    // seconds after startTimeOnline of the next target
  std::vector<bool> listTargertOnline;  // one per online target, true once claimed
  bool notiDailyLoginRewardReady = false;
  bool notiOnlineRewardReady = false;

  void Init() override;
  void checkDailyLogin();
  void checkStartTimeOnline();
  float GetStartTimeOnline() const { return startTimeOnline; }
  // How many targets are claimed: the index of the next one, as they are claimed in order.
  int GetCurrentTargetIdx() const;
  void UpgradeTimeOnline(int idx);

  // --- for the badges and the bot --------------------------------------------------------
  // A new day was found this run and its calendar cell is not claimed yet.
  bool IsLoginClaimReady() const { return notiDailyLoginRewardReady; }
  // The next online-time target has passed and is not claimed.
  bool IsOnlineClaimReady() const { return notiOnlineRewardReady; }
  // Login days and online targets claimed this run (the dialog counts them).
  int loginDaysClaimed = 0;
  int onlineRewardsClaimed = 0;

 protected:
  void OnFrame() override;
};

}  // namespace Kestrix
