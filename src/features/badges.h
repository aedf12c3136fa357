// The small polling widgets around the tab bar: the red badges (BadgeCounting, and the upgrade
// badge UpgradeCounting), the ruby count of the top bar (RubyTopBar), the shop page's jump to
// its ruby section (ShopScrollHelper) and the free daily reward button (DailyRewardButton).
//
// Polling: a badge or the ruby count adds each frame's time to `counter` and refreshes when
// it reaches `schedule` (then starts again from 0): the first refresh comes one schedule after
// the widget starts, and they follow the game at that pace, not every frame.
//
// Badge kinds the game has nothing to count for yet (a new ranking, a spin to do) stay hidden
// until their screen gives them a count: SetCountSource(type, source) makes every badge of
// that type show while source() answers above 0, with the number on it. A source set for a
// type the game counts itself replaces the game's rule. Main thread only.
//
// DailyRewardButton decides once, when it starts, whether its free claim is available (never
// claimed, or last claimed on an earlier calendar day); otherwise it offers the reward for a
// rewarded advert. A free ruby claim stores today under the button's key and clears the
// manager's free-ruby flag.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/button_binding.h"
#include "platform/device/clock.h"
#include "platform/engine/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text.h"

namespace CustomUtils {

enum class BadgeCountingType : std::int32_t {
  FreeItemInShow = 0,
  NewRanking = 1,
  NewUpgrade = 2,
  GroupMonFunctions = 3,
  DoableSpin = 4,
  DoableDailyLogin = 5,
};

class BadgeCounting : public kx::engine::Component {
 public:
  BadgeCountingType countingType = BadgeCountingType::NewUpgrade;
  kx::engine::Ref<kx::engine::GameObject> content;  // the badge
  kx::engine::Ref<kx::ui::UIText> txtCount;
  float schedule = 0.5f;  // seconds between refreshes
  float counter = 0.0f;   // seconds since the last refresh

  void Refresh();

  using CountSource = std::function<int()>;
  // The count of a badge type that its own screen provides (empty: none, the game's rule).
  static void SetCountSource(BadgeCountingType type, CountSource source);

 protected:
  void OnStart() override;
  void OnFrame() override;

 private:
  std::optional<kx::device::CalendarDate> checkedDay_;  // free ruby: the day last looked at
};

// The upgrade badge: shown once per `schedule` exactly when some owned slot's next upgrade is
// affordable.
class UpgradeCounting : public kx::engine::Component {
 public:
  kx::engine::Ref<kx::engine::GameObject> goContent;
  float schedule = 1.0f;  // seconds
  float counter = 0.0f;

 protected:
  void OnFrame() override;
};

class RubyTopBar : public kx::engine::Component {
 public:
  kx::engine::Ref<kx::ui::UIText> txtAmount;
  kx::engine::Ref<kx::ui::UIButton> button;  // bound to PressOpenShopRuby
  float schedule = 0.5f;
  float counter = 0.0f;

  void Refresh();
  void PressOpenShopRuby();

 protected:
  void OnStart() override;
  void OnFrame() override;

 private:
  Kestrix::ButtonBinding binding_;
  int shown_ = -1;  // the count on screen (texts change only when it does)
};

// Scrolls the shop page so its ruby section is in view.
class ShopScrollHelper : public kx::engine::Component {
 public:
  kx::engine::Ref<kx::ui::UIScrollView> content;  // the shop page's list
  float fixedPosRuby = 0.0f;  // scroll position (reference units) at which the rubies show

  void ForceRubyZone();
};

enum class DailyRewardType : std::int32_t {
  None = 0,
  Cash = 1,
  Ruby = 2,
  RobotBooster = 3,
  ClockBooster = 4
};

class DailyRewardButton : public kx::engine::Component {
 public:
  kx::engine::Ref<kx::engine::GameObject> goFree;     // shown while the free claim waits
  kx::engine::Ref<kx::engine::GameObject> goClaimRW;  // shown otherwise: claim for an advert
  kx::engine::Ref<kx::ui::UIButton> button;           // bound to PressClaim
  std::string savedKey;                               // settings key of the last claim's date
  DailyRewardType dailyRewardType = DailyRewardType::Ruby;
  bool isValidFree = false;
  std::int32_t amount = 5;

  void PressClaim();
  // Whether a free claim waits: the check made when the button starts.
  void CheckAvailability();

 protected:
  void OnStart() override;

 private:
  void grant(bool success);
  void updateView();
  Kestrix::ButtonBinding binding_;
};

}  // namespace CustomUtils
