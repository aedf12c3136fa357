// GamePlayView: the HUD over the sorting floor: spendable cash, the wallet speed, the
// milestone cash bar with its gift icon, the two booster buttons with their stock, countdown
// and fill, and the settings, shop and wallet buttons.
//
// It holds no game state. The game manager pushes the cash and speed every frame
// (UpdateStatus), the cash bar (UpdateMoneySlider) and the stocks (InitUI); the boosters push
// their countdowns (Update...Sec) and fills. Texts stay as authored until the start sequence
// first fills them; countdowns stay empty until a booster's first per-second report.
//
// Buttons (each plays "tap" first): settings and shop open their dialogs, wallet opens the
// upgrade tab, and a booster button starts its booster when one is in stock, else offers one
// for a rewarded advert in the reward dialog; a booster granted that way is saved and used
// at once.
#pragma once

#include "core/button_binding.h"
#include "platform/anim/animator.h"
#include "platform/engine/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace Kestrix {

class PlayerData;

class GamePlayView : public kx::engine::Component {
 public:
  template <typename T>
  using Ref = kx::engine::Ref<T>;

  Ref<kx::ui::UIText> currentMoneyText;       // spendable cash
  Ref<kx::ui::UIText> currentNotePerSecText;  // wallet speed
  Ref<kx::ui::UIImage> sliderMoney;           // milestone cash bar (fill)
  Ref<kx::anim::Animator> giftAnim;           // gift icon: "Reward", "Idle" (game manager)
  Ref<kx::ui::UIText> sliderText;             // cash still needed for the milestone
  Ref<kx::anim::Animator> robotAnim;          // robot figure: bool "Robot", speed (boosters)
  Ref<kx::ui::UIText> timerRobot;             // robot-hand countdown
  Ref<kx::ui::UIImage> sliderRobot;           // robot-hand remaining time (fill)
  Ref<kx::ui::UIText> robotIndicator;         // robot-hand boosters in stock
  Ref<kx::ui::UIButton> robotButton;          // bound to PressRobot
  Ref<kx::ui::UIText> timerGoldTime;          // gold-time countdown
  Ref<kx::ui::UIImage> sliderGoldTime;        // gold-time remaining time (fill)
  Ref<kx::ui::UIText> goldTimeIndicator;      // gold-time boosters in stock
  Ref<kx::ui::UIButton> goldTimeButton;       // bound to PressGoldTime
  Ref<kx::ui::UIButton> settingsButton;       // bound to PressSettings
  Ref<kx::ui::UIButton> shopButton;           // bound to PressShop
  Ref<kx::ui::UIButton> walletButton;         // bound to PressWallet
  Ref<kx::engine::GameObject> floorFullCue;   // shown while the wallet waits for room

  // --- display (game manager, boosters) -------------------------------------------------
  // The stock counts from the game manager's record.
  void InitUI();
  void UpdateStatus(const PlayerData& player);
  // `fraction` of the way to the milestone; `needed` cash still missing (0 shown when ≤ 0).
  void UpdateMoneySlider(float fraction, float needed);
  // The floor holds as many notes as it can: the wallet waits until one is sorted.
  void ShowFloorFull(bool full);
  void UpdateRobotIndicator(int n);
  void UpdateGoldIndicator(int n);
  // Seconds left; 0 empties the countdown.
  void UpdateRobotSec(int s);
  void UpdateGoldTimeSec(int s);
  void UpdateRobotPercent(float p);
  void UpdateGoldTimePercent(float p);

  // --- buttons ------------------------------------------------------------------------------
  void PressSettings();
  void PressShop();
  void PressWallet();
  void PressRobot();
  void PressGoldTime();

  // Binds the buttons' listeners (idempotent); also runs when the HUD is enabled and starts.
  void BindButtons();

 protected:
  void OnEnable() override { BindButtons(); }
  void OnStart() override { BindButtons(); }

 private:
  void offerBooster(bool robot);

  ButtonBinding robotBinding_, goldTimeBinding_, settingsBinding_, shopBinding_, walletBinding_;
};

}  // namespace Kestrix
