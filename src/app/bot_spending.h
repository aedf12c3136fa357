// BotSpending: how the tapper spends, through taps on what the player sees.
//
// Every kLookSeconds of game time on the floor (home tab, no dialog, the floor running) it
// checks what it could do:
//   - a free daily ruby waits: it taps the ruby count in the top bar (the shop opens at its
//     ruby section), taps the free claim, and goes home;
//   - some upgrade is affordable (cash, or rubies for its ruby price): it opens the upgrade
//     tab and buys the cheapest row it can pay in cash, else the cheapest it can pay in
//     rubies, one tap at a time until nothing more is affordable, then goes home. A row out
//     of sight (the list is longer than the page once a few currencies are owned) is
//     brought into view the way a finger does it: a slow drag on the list, pressed, moved
//     over a few frames, held still and lifted, so the list's scroll view follows it and
//     the lift presses nothing. A row that several drags cannot bring within reach is
//     given up for this errand.
// Dialogs of spending it did not ask for are closed: the starter-pack offer (once its close
// button shows), the not-enough-cash and remove-ads dialogs, the upgrade dialogs and the
// store's purchase sheet (cancelled: the bot pays for nothing).
// It only reads the game and chooses screen points; every choice is checked with the hit
// test, as the tapper's other taps are.
#pragma once

#include <optional>

#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"
#include "platform/storage/json_record.h"
#include "platform/ui/button.h"
#include "platform/ui/hit_test.h"

namespace CustomUtils {
class TabController;
class DailyRewardButton;
}  // namespace CustomUtils
namespace Kestrix {
class KestrixManager;
class UIManager;
class UpgradePanel;
}  // namespace Kestrix

namespace kx::app {

class BotSpending {
 public:
  static constexpr double kLookSeconds = 10.0;

  struct Counts {
    int upgradeTabsOpened = 0;
    int shopsOpened = 0;
    int cashPurchases = 0;  // upgrade buttons pressed with cash
    int rubyPurchases = 0;  // upgrade buttons pressed with rubies
    int freeClaims = 0;
    int wentHome = 0;
    int dialogsClosed = 0;
    int scrolls = 0;  // drags on the upgrade list to bring a row into view
    int givenUp = 0;  // errands that found the row to buy out of reach
  };

  // Frames of a drag on the list: moving, then held still (so the list keeps no speed).
  static constexpr int kDragMoveFrames = 8;
  static constexpr int kDragHoldFrames = 8;
  // Drags one errand may spend to reach a row.
  static constexpr int kDragsPerErrand = 6;

  // The button of a spending dialog to press, when one is shown (`dialogOpen` is then set);
  // nothing while `mayPress` is false.
  std::optional<engine::Vec2> DialogButton(engine::Engine& engine, Kestrix::UIManager& ui,
                                           ui::HitTester& tester, bool mayPress, bool& dialogOpen);
  // The next spending tap, or nothing (the bot then sorts notes).
  std::optional<engine::Vec2> Next(engine::Engine& engine, Kestrix::KestrixManager& manager,
                                   ui::HitTester& tester, double now);

  // Whether a drag on the list is under way; while it is, StepDrag feeds its pointer each
  // frame (instead of any tap).
  bool Dragging() const { return drag_.has_value(); }
  void StepDrag(engine::Engine& engine);

  const Counts& counts() const { return counts_; }
  nlohmann::ordered_json Report() const;

 private:
  enum class Errand { None, Upgrade, FreeRuby };
  struct Drag {
    engine::Vec2 from{0.0f}, to{0.0f};  // screen points
    int frame = 0;
  };
  // Starts a drag on the list that shows `row`, to bring it toward the list's middle;
  // answers false when there is no list to drag or nothing to move.
  bool dragToward(engine::Engine& engine, engine::GameObject& row);
  bool findScene(engine::Engine& engine);
  std::optional<engine::Vec2> onUpgradeTab(engine::Engine& engine, Kestrix::KestrixManager& manager,
                                           ui::HitTester& tester);
  std::optional<engine::Vec2> onShopTab(engine::Engine& engine, ui::HitTester& tester);
  std::optional<engine::Vec2> goHome(engine::Engine& engine, ui::HitTester& tester);

  engine::Ref<CustomUtils::TabController> tabs_;
  engine::Ref<Kestrix::UpgradePanel> panel_;
  engine::Ref<CustomUtils::DailyRewardButton> freeRuby_;
  engine::Ref<ui::UIButton> rubyBar_;
  Errand errand_ = Errand::None;
  double nextLook_ = 0.0;
  std::optional<Drag> drag_;
  int dragsThisErrand_ = 0;
  Counts counts_;
};

KX_JSON_RECORD(BotSpending::Counts, upgradeTabsOpened, shopsOpened, cashPurchases, rubyPurchases,
               freeClaims, wentHome, dialogsClosed, scrolls, givenUp)

// Whether the player can pay some upgrade now: cash for a row's exact price, or rubies for its
// ruby price.
bool AnyUpgradeAffordable(const Kestrix::KestrixManager& manager);

}  // namespace kx::app
