// BotSpending: how the tapper spends, through taps on what the player sees.
//
// Every kLookSeconds of game time on the floor (home tab, no dialog, the floor running) it
// checks what it could do:
//   - a free daily ruby waits: it taps the ruby count in the top bar (the shop opens at its
//     ruby section), taps the free claim, and goes home;
//   - some upgrade is affordable (cash, or rubies for its ruby price): it opens the upgrade
//     tab, buys the cheapest row it can pay in cash (the rows it can see), else the cheapest
//     it can pay in rubies, one tap at a time until nothing more is affordable, then goes
//     home.
// Dialogs of spending it did not ask for are closed: the starter-pack offer (once its close
// button shows), the not-enough-cash and remove-ads dialogs, the upgrade dialogs and the
// store's purchase sheet (cancelled: the bot pays for nothing).
// It only reads the game and chooses screen points; every choice is checked with the hit
// test, as the tapper's other taps are.
#pragma once

#include <optional>

#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"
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
  };

  // The button of a spending dialog to press, when one is shown (`dialogOpen` is then set);
  // nothing while `mayPress` is false.
  std::optional<engine::Vec2> DialogButton(engine::Engine& engine, Kestrix::UIManager& ui,
                                           ui::HitTester& tester, bool mayPress, bool& dialogOpen);
  // The next spending tap, or nothing (the bot then sorts notes).
  std::optional<engine::Vec2> Next(engine::Engine& engine, Kestrix::KestrixManager& manager,
                                   ui::HitTester& tester, double now);

  const Counts& counts() const { return counts_; }
  nlohmann::ordered_json Report() const;

 private:
  enum class Errand { None, Upgrade, FreeRuby };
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
  Counts counts_;
};

// Whether the player can pay some upgrade now: cash for a row's exact price, or rubies for its
// ruby price.
bool AnyUpgradeAffordable(const Kestrix::KestrixManager& manager);

}  // namespace kx::app
