// DailyLoginCheck: the daily login's start-of-run check as the game manager's start sequence
// runs it (after the record is loaded, before the HUD is built), without knowing the daily
// login, which is a feature above the floor (features/daily_login_manager.h implements it).
//
// The start sequence asks the scene's check (the first one, inactive ones included); a scene
// without a daily login (a test fixture of the floor) runs none. Main thread.
#pragma once

namespace Kestrix {

class DailyLoginCheck {
 public:
  virtual ~DailyLoginCheck() = default;
  // Reads the login table, runs the new-day check and sets up the online-time targets; once
  // per app start.
  virtual void Init() = 0;
};

}  // namespace Kestrix
