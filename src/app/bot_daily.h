// DailyTapper: the tapper's daily round, through taps only. When the floor runs and no other
// dialog is open it opens the more menu and, from its list: the wheel while a free spin is
// there, the daily calendar while a login day or an online-time target can be claimed, and
// the missions once a session and whenever their reward can be withdrawn; with nothing left
// to do it folds the menu again. In those dialogs it spins (free spins only), claims the
// ready day and the passed online target, withdraws when every mission is done, and closes
// the dialog when nothing is left there. It never changes the game but by its taps.
// A new game is sorted first: the menu is opened only kRoundDelaySeconds of game time after
// the record was loaded (a dialog that opens by itself, the calendar on a new day, is
// answered at once).
#pragma once

#include <optional>

#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"
#include "platform/storage/json_record.h"
#include "platform/ui/hit_test.h"

namespace Kestrix {
class KestrixManager;
class UIManager;
}  // namespace Kestrix

namespace kx::app {

class DailyTapper {
 public:
  static constexpr double kRoundDelaySeconds = 40.0;

  struct Counts {
    int menuTaps = 0;  // the more button and its entries
    int freeSpins = 0;
    int loginClaims = 0;
    int onlineClaims = 0;
    int missionsOpened = 0;
    int withdrawals = 0;
    int closes = 0;
  };

  // The point to tap for the daily round, if any. `mayPress` false: dialogs are left alone
  // for now. Sets `dialogOpen` when one of the daily dialogs is open.
  std::optional<engine::Vec2> Choose(engine::Engine& engine, Kestrix::UIManager& ui,
                                     Kestrix::KestrixManager& manager, ui::HitTester& tester,
                                     bool mayPress, bool& dialogOpen);
  const Counts& counts() const { return counts_; }
  nlohmann::ordered_json Report() const;

 private:
  Counts counts_;
  bool missionsSeen_ = false;  // this session
  double loadedAt_ = -1.0;     // game time the record was first seen loaded
};

KX_JSON_RECORD(DailyTapper::Counts, menuTaps, freeSpins, loginClaims, onlineClaims, missionsOpened,
               withdrawals, closes)

}  // namespace kx::app
