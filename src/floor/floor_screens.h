// The floor's calls into the HUD and the dialogs, in one place: what the floor shows and
// offers, and the one-shot answers it waits for. Every call tolerates a scene without the
// screen it names (a test fixture): the HUD calls then do nothing, and a dialog that is not
// there answers nothing, as the dialog manager does for an unregistered dialog.
//
// Private to the floor.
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
