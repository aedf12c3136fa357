// FloorScreensView: the screens' side of the floor's calls (floor/floor_screens.h): the HUD it
// is handed, and the dialogs through the dialog manager.
//
// The dialog manager puts one beside itself when it is created (ui_manager.cpp), so every
// scene that has the dialogs serves the floor too. Main thread only.
#pragma once

#include "floor/floor_screens.h"
#include "platform/engine/engine.h"

namespace Kestrix {

class FloorScreensView : public kx::engine::Component, public FloorScreens {
 public:
  void InitUI(GamePlayView* hud) override;
  void UpdateStatus(GamePlayView* hud, const PlayerData& player) override;
  void UpdateMoneySlider(GamePlayView* hud, float fraction, float needed) override;
  void ShowFloorFull(GamePlayView* hud, bool full) override;
  void UpdateRobotSec(GamePlayView* hud, int seconds) override;
  void UpdateGoldTimeSec(GamePlayView* hud, int seconds) override;
  void SetRobotFill(GamePlayView* hud, float fraction) override;
  void SetGoldTimeFill(GamePlayView* hud, float fraction) override;
  void SetRobotAnim(GamePlayView* hud, bool robot) override;
  void SetRobotAnimSpeed(GamePlayView* hud, float speed) override;
  void PlayGiftAnim(std::string_view state) override;
  void ShowPlusMoney(kx::engine::GameObject& popup, float amount, bool isGold) override;
  void OpenUpgradeTab(const kx::engine::Engine& engine) override;
  bool HasGiftbox() override;
  bool IsGiftboxShown() override;
  void OpenGiftbox(std::vector<RewardData> rewards, std::function<void()> credited,
                   std::function<void()> collected) override;
  void ShowNotification(std::string_view title, std::string_view message) override;
  bool OfferCounterBonus(int amount, std::function<void(int)> claimed) override;
};

}  // namespace Kestrix
