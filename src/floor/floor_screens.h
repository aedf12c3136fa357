// The floor's calls into the HUD and the dialogs, in one place: what the floor shows and
// offers, and the one-shot answers it waits for. Every call tolerates a scene without the
// screen it names (a test fixture): the HUD calls then do nothing, and a dialog that is not
// there answers nothing, as the dialog manager does for an unregistered dialog.
//
// The screens sit above the floor: they implement FloorScreens (ui/floor_screens_view.h, put
// beside the dialog manager), and each call below asks the current scene's one (the first,
// inactive ones included). A scene without screens does nothing and answers false.
//
// Private to the floor and its screens. Main thread, like the scene it searches.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "data/game_records.h"
#include "data/player_data.h"
#include "platform/engine/engine.h"

namespace Kestrix {
class GamePlayView;
}

namespace Kestrix {

// What the screens do for the floor; each method is the call of the same name below.
class FloorScreens {
 public:
  virtual ~FloorScreens() = default;
  virtual void InitUI(GamePlayView* hud) = 0;
  virtual void UpdateStatus(GamePlayView* hud, const PlayerData& player) = 0;
  virtual void UpdateMoneySlider(GamePlayView* hud, float fraction, float needed) = 0;
  virtual void UpdateRobotSec(GamePlayView* hud, int seconds) = 0;
  virtual void UpdateGoldTimeSec(GamePlayView* hud, int seconds) = 0;
  virtual void SetRobotFill(GamePlayView* hud, float fraction) = 0;
  virtual void SetGoldTimeFill(GamePlayView* hud, float fraction) = 0;
  virtual void SetRobotAnim(GamePlayView* hud, bool robot) = 0;
  virtual void SetRobotAnimSpeed(GamePlayView* hud, float speed) = 0;
  virtual void PlayGiftAnim(std::string_view state) = 0;
  virtual void ShowPlusMoney(kx::engine::GameObject& popup, float amount, bool isGold) = 0;
  virtual void OpenUpgradeTab(const kx::engine::Engine& engine) = 0;
  virtual bool HasGiftbox() = 0;
  virtual bool IsGiftboxShown() = 0;
  virtual void OpenGiftbox(std::vector<RewardData> rewards, std::function<void()> credited,
                           std::function<void()> collected) = 0;
  virtual void ShowNotification(std::string_view title, std::string_view message) = 0;
  virtual bool OfferCounterBonus(int amount, std::function<void(int)> claimed) = 0;
};

}  // namespace Kestrix

namespace Kestrix::floor_screens {

// The HUD (the manager's `gameplayView`).
void InitUI(GamePlayView* hud);
void UpdateStatus(GamePlayView* hud, const PlayerData& player);
void UpdateMoneySlider(GamePlayView* hud, float fraction, float needed);
void UpdateRobotSec(GamePlayView* hud, int seconds);
void UpdateGoldTimeSec(GamePlayView* hud, int seconds);
void SetRobotFill(GamePlayView* hud, float fraction);
void SetGoldTimeFill(GamePlayView* hud, float fraction);
void SetRobotAnim(GamePlayView* hud, bool robot);
void SetRobotAnimSpeed(GamePlayView* hud, float speed);
// Plays a state of the gift icon beside the cash bar (the HUD the dialog manager holds).
void PlayGiftAnim(std::string_view state);

// The "+$" popup just spawned from the popup template.
void ShowPlusMoney(kx::engine::GameObject& popup, float amount, bool isGold);

// Opens the upgrade tab (a tapped slot), when the scene has a tab bar.
void OpenUpgradeTab(const kx::engine::Engine& engine);

// Whether the scene has the gift box dialog to open.
bool HasGiftbox();
// Whether the gift box is showing now (another box's rewards, a login day's, are in it).
bool IsGiftboxShown();
// Opens the gift box with `rewards` as a milestone box; `credited` runs in the frame the
// rewards are credited to the record (before the dialog saves it), `collected` once the box
// has closed.
void OpenGiftbox(std::vector<RewardData> rewards, std::function<void()> credited,
                 std::function<void()> collected);
// Opens the notification dialog with a title and a message.
void ShowNotification(std::string_view title, std::string_view message);
// Offers a counter-machine bonus in the reward dialog; `claimed` gets the amount the player
// took (the bonus, or twice it after a rewarded ad). Answers false when the scene has no
// reward dialog to offer it in.
bool OfferCounterBonus(int amount, std::function<void(int)> claimed);

}  // namespace Kestrix::floor_screens
