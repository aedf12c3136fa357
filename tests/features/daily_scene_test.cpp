// The daily features in the game scene: the login calendar over several starts and days (the
// clock moved back too), the wheel (a spin pressed twice, the exact landing, a declined prize),
// the more menu's fold and unfold, the settings switches, the missions and the tutorial.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "../scene/scene_fixture.h"
#include "data/load_save_data.h"
#include "device/audio_handler.h"
#include "features/daily_login_dialog.h"
#include "features/daily_login_manager.h"
#include "features/mission_tracker.h"
#include "features/more_button.h"
#include "features/spin_dialog.h"
#include "features/three_days_mission_dialog.h"
#include "features/tutorial_manager.h"
#include "platform/device/clock.h"
#include "platform/sdk/ad_network.h"
#include "platform/storage/files.h"
#include "store/ads_manager.h"
#include "support/settings_stops.h"
#include "ui/giftbox_dialog.h"
#include "ui/noti_dialog.h"
#include "ui/reward_dialog.h"
#include "ui/settings_dialog.h"
#include "ui/ui_manager.h"

namespace kx::scene::testing_scene {
namespace {

using Kestrix::DialogType;
using Kestrix::LoginStatus;

// 9:00 on 5 January 2027, UTC and local alike.
const device::SystemTime kMorning = device::SystemTime{} + std::chrono::seconds(1'799'139'600);
// Adding it moves to the same hour of the next day, because the test clock runs at offset 0
// without daylight saving.
constexpr std::chrono::hours kDay{24};

// Runs the whole game scene under a clock that the test controls, so days pass by setting it
// instead of by waiting.
class DailyScene : public SceneTest {
 protected:
  // The clock is set before a test body can start the game, because the first start already reads
  // the day. The destructor clears it, since it is shared by the process.
  DailyScene() { device::SetTestClock(kMorning, 0); }
  ~DailyScene() override { device::ClearTestClock(); }

  // Steps frames with the clock following them, as a headless run's clock does.
  void Play(double seconds) {
    // Adding 0.5 rounds to the nearest whole frame: 0.1 seconds is 6.4 frames and plays 6, and 1.0
    // / 64.0 always plays one.
    for (int i = 0; i < static_cast<int>(seconds * 64.0 + 0.5); ++i) {
      // The clock moves before the step, so code that runs within a frame sees the wall clock
      // already advanced by that frame.
      device::AdvanceTestClock(std::chrono::duration<double>(kFrame));
      engine.Step(kFrame);
    }
  }
  // A new app start at `at` with the same save and settings.
  void Restart(device::SystemTime at) {
    // Settings are written out first so that the new start finds them. The scene is rebuilt, so
    // dialogs and managers must be fetched again afterwards.
    storage::Settings().Flush();
    device::SetTestClock(at, 0);
    engine.ReloadScene();
    StartGame();
  }
  Kestrix::UIManager& ui() { return *engine.FindObjectOfType<Kestrix::UIManager>(true); }
  // T has to be the component that the dialog of this type carries, because the result is
  // dereferenced directly.
  template <typename T>
  T& Dialog(DialogType type) {
    return *ui().GetDialogComponent<T>(type);
  }
  Kestrix::DailyLoginManager& daily() {
    return *engine.FindObjectOfType<Kestrix::DailyLoginManager>(true);
  }
  Kestrix::PlayerData& player() { return manager().playerData; }
  std::string SavedFile() {
    Kestrix::LoadSaveData::WaitForSaves();  // saves are written in the background
    std::ifstream in(Kestrix::LoadSaveData::filePlayerPath());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

// --- the login calendar -------------------------------------------------------------------

TEST_F(DailyScene, TheCalendarPaysEachDayOnceAcrossStartsDaysAndAClockSetBack) {
  // Follows one save through five starts. The claim goes from the calendar item through the gift
  // box to the player record, and the calendar moves on at the last of these steps, not at the
  // press.
  StartGame();
  auto& login = Dialog<Kestrix::DailyLoginDialog>(DialogType::Login);
  EXPECT_FALSE(login.IsShown()) << "a new player's first start shows nothing over the floor";
  EXPECT_TRUE(daily().IsLoginClaimReady()) << "but day 1 can be claimed";
  EXPECT_EQ(player().spinFree, 1) << "and the first day's free spin is there";

  ui().ShowDialog(true, DialogType::Login);
  ASSERT_EQ(login.listItems[0]->loginStt, LoginStatus::READY);
  EXPECT_EQ(login.listItems[1]->loginStt, LoginStatus::LOCK);
  login.listItems[0]->PressLoginItem();
  login.listItems[0]->PressLoginItem();  // pressed twice: one claim
  EXPECT_FALSE(daily().IsLoginClaimReady());
  auto& box = Dialog<Kestrix::GiftBoxDialog>(DialogType::Giftbox);
  ASSERT_TRUE(box.IsShown());
  EXPECT_EQ(player().loginCount, 0) << "the calendar moves on with the box's rewards";
  EXPECT_EQ(login.listItems[0]->loginStt, LoginStatus::READY)
      << "ticked only once the box has paid";
  // The box gets time to open before the press and time to hand out its rewards after it. The
  // record is checked when both have passed.
  Play(2.0);
  box.PressClaimButton();
  Play(3.0);
  EXPECT_EQ(player().loginCount, 1);
  EXPECT_FALSE(box.IsShown());
  EXPECT_NE(SavedFile().find("\"loginCount\":1"), std::string::npos) << "saved with the rewards";
  EXPECT_EQ(login.listItems[0]->loginStt, LoginStatus::CLAIMED);
  EXPECT_EQ(player().robotNum, 1) << "day 1 pays its robot hand";
  login.PressBack();
  ui().ShowDialog(true, DialogType::Login);
  EXPECT_EQ(login.listItems[1]->loginStt, LoginStatus::LOCK) << "the next day waits for its day";

  // 14:00 on the same date, so neither a new claim nor the dialog may appear.
  Restart(kMorning + std::chrono::hours(5));  // the same day, later
  EXPECT_FALSE(daily().IsLoginClaimReady());
  EXPECT_FALSE(Dialog<Kestrix::DailyLoginDialog>(DialogType::Login).IsShown());

  Restart(kMorning + kDay);  // the next day: the calendar opens with day 2 ready
  auto& next = Dialog<Kestrix::DailyLoginDialog>(DialogType::Login);
  EXPECT_TRUE(next.IsShown());
  EXPECT_EQ(next.listItems[0]->loginStt, LoginStatus::CLAIMED);
  EXPECT_EQ(next.listItems[1]->loginStt, LoginStatus::READY);
  // The first day's spin was never used, yet the count is 1 and not 2: free spins of several days
  // do not add up.
  EXPECT_EQ(player().spinFree, 1);
  next.listItems[1]->PressLoginItem();
  Play(2.0);
  Dialog<Kestrix::GiftBoxDialog>(DialogType::Giftbox).PressClaimButton();
  Play(3.0);
  EXPECT_EQ(player().loginCount, 2);

  Restart(kMorning);  // the device's date set back to the first day: already counted
  EXPECT_FALSE(daily().IsLoginClaimReady());
  EXPECT_FALSE(Dialog<Kestrix::DailyLoginDialog>(DialogType::Login).IsShown());
  Restart(kMorning + kDay);  // and forward again: the second day is not paid twice
  EXPECT_FALSE(daily().IsLoginClaimReady());
  // The third date has never been counted, so going back and forth has not blocked the calendar.
  // loginCount is still 2 because the new day is ready but unclaimed.
  Restart(kMorning + 2 * kDay);  // the calendar goes on
  EXPECT_TRUE(daily().IsLoginClaimReady());
  EXPECT_EQ(player().loginCount, 2);
}

TEST_F(DailyScene, AMilestoneReachedWhileADailyBoxShowsWaitsForIt) {
  StartGame();
  ui().ShowDialog(true, DialogType::Login);
  auto& login = Dialog<Kestrix::DailyLoginDialog>(DialogType::Login);
  login.listItems[0]->PressLoginItem();
  auto& box = Dialog<Kestrix::GiftBoxDialog>(DialogType::Giftbox);
  ASSERT_TRUE(box.IsShown());
  // A copy, since the box's own list is what a second reward could overwrite.
  const std::vector<Kestrix::RewardData> dayOne = box.listRewardData;
  player().totalMoney = 300.0f;  // the first milestone's goal, reached while the box shows
  // Called while the box is in use. It must neither add to the rewards on show nor pause the game;
  // the same call succeeds further down, once the box has closed.
  manager().CheckMoneySlider();
  EXPECT_EQ(box.listRewardData.size(), dayOne.size());
  EXPECT_EQ(manager().CurrentState, Kestrix::GameState::GAMEPLAY) << "the milestone waits";
  Play(2.0);
  box.PressClaimButton();
  Play(3.0);
  EXPECT_EQ(login.listItems[0]->loginStt, LoginStatus::CLAIMED) << "the day's reward was paid";
  manager().CheckMoneySlider();
  EXPECT_TRUE(box.IsShown()) << "and then the milestone's box opens";
  EXPECT_EQ(manager().CurrentState, Kestrix::GameState::PAUSE);
}

TEST_F(DailyScene, OnlineTargetsFillAndAreClaimedInOrder) {
  StartGame();
  auto& login = Dialog<Kestrix::DailyLoginDialog>(DialogType::Login);
  // Play time is counted from this start time, so moving it back by 300 seconds is the same as
  // having played them.
  daily().startTimeOnline -= 5.0f * 60.0f;  // five minutes played
  ui().ShowDialog(true, DialogType::Login);
  EXPECT_EQ(login.listTargets[0]->minsText->text, "05m");
  EXPECT_EQ(login.listTargets[3]->minsText->text, "30m");
  // Six frames are enough for the step that notices the passed target and swaps the time left for
  // the claim button.
  Play(0.1);
  EXPECT_TRUE(login.IsOnlineClaimShown()) << "a passed target is ready at the next step";
  EXPECT_FALSE(login.minLeft->gameObject().activeSelf());
  // The claim moves the current target from 0 to 1. Later targets stay out of reach until their
  // own minutes have passed, which keeps the order.
  login.PressClaimOnline();
  EXPECT_EQ(daily().GetCurrentTargetIdx(), 1);
  EXPECT_EQ(daily().onlineRewardsClaimed, 1);
  EXPECT_TRUE(login.listTargets[0]->tickGo->activeSelf());
  login.PressClaimOnline();  // the next target has not passed: nothing
  EXPECT_EQ(daily().GetCurrentTargetIdx(), 1);
  EXPECT_TRUE(Dialog<Kestrix::GiftBoxDialog>(DialogType::Giftbox).IsShown())
      << "the prize comes in the box";
}

// --- the wheel ------------------------------------------------------------------------------

TEST(SpinDraw, TheFirstRunningSumAboveTheDrawWinsElseTheFallback) {
  // New slices have a weight of zero, so no running sum rises above the draw and the fallback
  // index is returned.
  std::vector<Kestrix::SliceData> slices(6);
  EXPECT_EQ(Kestrix::SpinDialog::DrawSlice(slices, false, 50.0f, 4), 4u)
      << "all zero: the fallback";
  // The running sums are 10, 20, 30, 40, 50 and 100. For a draw of 35 the first sum above it is
  // 40, at index 3. A draw of 30 equals the sum at index 2 and passes on to 3, and no sum is above
  // 100.
  const float weights[] = {10, 10, 10, 10, 10, 50};
  for (std::size_t i = 0; i < 6; ++i) slices[i].probabilityFree = weights[i];
  EXPECT_EQ(Kestrix::SpinDialog::DrawSlice(slices, false, 35.0f, 0), 3u)
      << "slice 3 although 5 weighs more";
  EXPECT_EQ(Kestrix::SpinDialog::DrawSlice(slices, false, 30.0f, 0), 3u)
      << "a sum equal to the draw is passed";
  EXPECT_EQ(Kestrix::SpinDialog::DrawSlice(slices, false, 100.0f, 2), 2u)
      << "100 against 100: the fallback";
  // The flag selects the other weight column: slice 0 alone reaches 100 there, above the draw of
  // 99.
  slices[0].probabilityPremium = 100.0f;
  EXPECT_EQ(Kestrix::SpinDialog::DrawSlice(slices, true, 99.0f, 5), 0u) << "the premium column";
  // Angles are brought into one full turn: -45 + 360 = 315 and 400 - 360 = 40, while 90 is already
  // inside.
  EXPECT_FLOAT_EQ(Kestrix::SpinDialog::TargetAngle(-45.0f), 315.0f);
  EXPECT_FLOAT_EQ(Kestrix::SpinDialog::TargetAngle(400.0f), 40.0f);
  EXPECT_FLOAT_EQ(Kestrix::SpinDialog::TargetAngle(90.0f), 90.0f);
}

// The free spin is taken and saved at the press, before the wheel has landed, so stopping the game
// during the spin does not give it back. Both buttons stay blocked until the reward dialog is
// dismissed.
TEST_F(DailyScene, ASpinPressedTwiceCostsOneFreeSpinAndStopsExactlyOnTheDrawnSlice) {
  StartGame();
  auto& spin = Dialog<Kestrix::SpinDialog>(DialogType::Spin);
  ui().ShowDialog(true, DialogType::Spin);
  EXPECT_EQ(spin.spinButtonText->text, "FREE SPIN");
  EXPECT_FALSE(spin.AdsIcon->activeSelf());
  spin.PressSpin();
  spin.PressSpin();
  EXPECT_EQ(player().spinFree, 0);
  EXPECT_EQ(spin.tally().freeSpins, 1);
  EXPECT_FALSE(spin.spinButton->interactable);
  EXPECT_FALSE(spin.closeButton->activeSelf());
  EXPECT_NE(SavedFile().find("\"spinFree\":0"), std::string::npos) << "saved at the press";

  auto& reward = Dialog<Kestrix::RewardDialog>(DialogType::Reward);
  double landedAt = -1.0;
  // At most 40 seconds of frames, so a wheel that never stops ends in the assertion below and not
  // in an endless test.
  for (int i = 0; i < 40 * 64 && !reward.IsShown(); ++i) {
    Play(1.0 / 64.0);
    // Keeps the first frame on which the wheel rests; -1 marks that this has not happened yet.
    // Stepping one frame at a time places the landing within 1/64 second, well inside the
    // tolerance of 0.05.
    if (landedAt < 0.0 && spin._currentSpinState == Kestrix::SpinDialog::SpinState::STAY)
      landedAt = engine.time().time;
  }
  ASSERT_TRUE(reward.IsShown());
  EXPECT_NEAR(engine.time().time - landedAt, Kestrix::SpinDialog::kRewardDelay, 0.05);
  // Compares the resting wheel with the slice that was drawn, so the prize shown and the place
  // where it stops cannot differ.
  EXPECT_FLOAT_EQ(spin.WheelAngle(), Kestrix::SpinDialog::TargetAngle(spin.finalSlice->position));
  // A copy, because player() returns the live record and would be compared with itself.
  const Kestrix::PlayerData before = player();
  reward.PressNoThanksButton();  // declined: nothing paid, yet saved and the buttons back
  EXPECT_EQ(player().robotNum, before.robotNum);
  EXPECT_EQ(player().currentRuby, before.currentRuby);
  EXPECT_FALSE(spin.IsBusy());
  EXPECT_TRUE(spin.spinButton->interactable);
  EXPECT_TRUE(spin.closeButton->activeSelf());
  EXPECT_EQ(spin.spinButtonText->text, "FREE SPIN") << "the label waits for the next opening";
  const float angle = spin.WheelAngle();
  spin.PressClose();
  ui().ShowDialog(true, DialogType::Spin);
  EXPECT_EQ(spin.spinButtonText->text, "SPIN");
  EXPECT_TRUE(spin.AdsIcon->activeSelf());
  EXPECT_FLOAT_EQ(spin.WheelAngle(), angle) << "the wheel stays where it stopped";
}

// A wheel with a scripted advert network: the premium spin through a rewarded video.
class PremiumSpin : public DailyScene {
 protected:
  // Members are built in the order of their declaration: the network first, then the object that
  // installs it. They go in reverse, so the network is uninstalled before it is destroyed.
  PremiumSpin() : network_(QuickAdverts()), installed_(network_) { network_.SetScripted(true); }
  // Static because it runs while the members are still being built. The two short delays add up to
  // 0.2 seconds, so playing half a second is enough for an advert to load.
  static sdk::AdNetworkBehaviour QuickAdverts() {
    sdk::AdNetworkBehaviour b;
    b.initLatencySeconds = 0.1f;
    b.loadLatencySeconds = 0.1f;
    return b;
  }
  sdk::AdNetwork network_;
  sdk::ScopedAdNetwork installed_;
};

TEST_F(PremiumSpin, WithoutAFreeSpinTheWheelCostsAWatchedAdvertAndNothingElse) {
  // One load for each advert this test opens, then failures, so that the third press finds nothing
  // to show.
  network_.ScriptLoads(sdk::AdKind::Rewarded, {sdk::LoadOutcome::Succeed, sdk::LoadOutcome::Succeed,
                                               sdk::LoadOutcome::Fail, sdk::LoadOutcome::Fail});
  StartGame();
  // Set after the start, which has just granted the day's free spin.
  player().spinFree = 0;
  auto& spin = Dialog<Kestrix::SpinDialog>(DialogType::Spin);
  ui().ShowDialog(true, DialogType::Spin);
  EXPECT_EQ(spin.spinButtonText->text, "SPIN");
  Play(0.5);
  ASSERT_TRUE(VantorGamePackage::AdsManager::Instance().IsRewardVideoLoaded());

  spin.PressSpin();  // an advert closed before its end: nothing spent, nothing spun
  ASSERT_NE(sdk::Ads().Overlay(), nullptr);
  // Waits until the advert may be closed, for at most 30 seconds. The time left is then checked to
  // be above zero, so that closing it really counts as stopping early.
  for (int i = 0; i < 30 * 64 && sdk::Ads().Overlay() && !sdk::Ads().Overlay()->CanClose(); ++i)
    Play(1.0 / 64.0);
  ASSERT_NE(sdk::Ads().Overlay(), nullptr);
  ASSERT_GT(sdk::Ads().Overlay()->SecondsLeft(), 0.0f);
  EXPECT_TRUE(sdk::Ads().CloseOverlay());
  // Gives the second scripted advert time to load, which the next press needs.
  Play(0.5);
  EXPECT_EQ(spin._currentSpinState, Kestrix::SpinDialog::SpinState::STAY);
  EXPECT_FALSE(spin.IsBusy());
  EXPECT_EQ(spin.tally().premiumSpins, 0);

  ASSERT_TRUE(VantorGamePackage::AdsManager::Instance().IsRewardVideoLoaded());
  spin.PressSpin();  // watched to the end: a premium spin
  // Stands for watching to the end: unlike CloseOverlay above, it earns the premium spin.
  ASSERT_TRUE(sdk::Ads().SkipOverlay());
  Play(0.5);
  EXPECT_EQ(spin.tally().premiumSpins, 1);
  EXPECT_EQ(spin._currentSpinState, Kestrix::SpinDialog::SpinState::SPIN);

  for (int i = 0; i < 40 * 64 && !Dialog<Kestrix::RewardDialog>(DialogType::Reward).IsShown(); ++i)
    Play(1.0 / 64.0);
  Dialog<Kestrix::RewardDialog>(DialogType::Reward).PressNoThanksButton();
  // Long enough for the failing loads to be tried, so the missing advert is a result and not just
  // a load still under way.
  Play(1.0);
  EXPECT_FALSE(VantorGamePackage::AdsManager::Instance().IsRewardVideoLoaded());
  spin.PressSpin();  // no advert to be had: the alert, and the wheel stays at rest
  EXPECT_TRUE(Dialog<Kestrix::NotificationDialog>(DialogType::Noti).IsShown());
  EXPECT_EQ(spin._currentSpinState, Kestrix::SpinDialog::SpinState::STAY);
  EXPECT_EQ(spin.tally().premiumSpins, 1);
}

// --- the more menu and the settings ------------------------------------------------------------

TEST_F(DailyScene, TheMoreMenuIgnoresAFoldDuringItsUnfoldAndFoldsInItsOwnTime) {
  StartGame();
  auto& more = *engine.FindObjectOfType<Kestrix::MoreButton>();
  // Reads the height of the list anew at each call, so it can be used between the steps of the
  // animation.
  auto listScale = [&] { return more.pivotList->transform.localScale.y; };
  more.OnPressSettings();
  EXPECT_TRUE(more.overlay->activeSelf());
  // Eight frames, still inside the unfold. With the 24 frames played below, the menu has had half
  // a second and must be open and accept touches again.
  Play(0.125);
  more.OnPressSettings();  // a fold pressed during the unfold: ignored
  EXPECT_TRUE(more._isShow);
  Play(0.375);
  EXPECT_TRUE(more._isAllowTouch);
  EXPECT_FLOAT_EQ(listScale(), 1.0f);
  EXPECT_NEAR(more.overlayGrey, 0.5f, 1e-4f);

  more.PressSpinButton();
  EXPECT_TRUE(Dialog<Kestrix::SpinDialog>(DialogType::Spin).IsShown());
  EXPECT_TRUE(more._isShow) << "the list stays unfolded behind the wheel";
  Dialog<Kestrix::SpinDialog>(DialogType::Spin).PressClose();

  more.OnPressSettings();
  // Touches stay refused while folding. The list closes within the next half second, and the
  // overlay's grey returns from 0.5 to 1.0 before the overlay is switched off.
  Play(0.375);  // the buttons fold away one by one; the list keeps its height meanwhile
  EXPECT_FLOAT_EQ(listScale(), 1.0f);
  EXPECT_FALSE(more._isAllowTouch);
  Play(0.5);
  EXPECT_FLOAT_EQ(listScale(), 0.0f);
  EXPECT_TRUE(more._isAllowTouch);
  EXPECT_FALSE(more.overlay->activeSelf());
  EXPECT_NEAR(more.overlayGrey, 1.0f, 1e-4f);
}

TEST_F(DailyScene, TheSettingsSwitchTheMixerAtOnceAndRememberIt) {
  StartGame();
  auto& settings = Dialog<Kestrix::Settings>(DialogType::Settings);
  ui().ShowDialog(true, DialogType::Settings);
  EXPECT_TRUE(settings.musicToggle->isOn()) << "nothing stored: on";
  EXPECT_TRUE(settings.sfxToggle->isOn());
  // The mixer that the game really plays through, reached from the running audio handler, so the
  // test sees the effect and not just the stored switch.
  audio::Mixer& mixer = *Kestrix::AudioHandler::instance->musicChannel.mixer;
  // Starts at a value that neither switch position produces, so a read that wrote nothing could
  // not pass for 0 or -80.
  float db = 1.0f;
  // One click does three things: it stores 0 under "BGM", turns the mixer group down to -80 dB and
  // swaps the picture for on (child 0) with the one for off (child 1).
  settings.musicToggle->Click();
  EXPECT_EQ(storage::Settings().GetInt("BGM", 1), 0);
  ASSERT_TRUE(mixer.GetFloat("BGM", db));
  EXPECT_FLOAT_EQ(db, -80.0f);
  EXPECT_FALSE(settings.musicToggle->gameObject().children()[0]->activeSelf());
  EXPECT_TRUE(settings.musicToggle->gameObject().children()[1]->activeSelf());
  settings.sfxToggle->Click();
  ASSERT_TRUE(mixer.GetFloat("SFX", db));
  EXPECT_FLOAT_EQ(db, -80.0f);
  settings.musicToggle->Click();
  ASSERT_TRUE(mixer.GetFloat("BGM", db));
  EXPECT_FLOAT_EQ(db, 0.0f);
  settings.PressCancel();
  // Music was switched back on and effects were left off, so the reopened dialog must show two
  // different states.
  ui().ShowDialog(true, DialogType::Settings);
  EXPECT_TRUE(settings.musicToggle->isOn());
  EXPECT_FALSE(settings.sfxToggle->isOn()) << "each opening shows what is stored";
}

// --- missions -------------------------------------------------------------------------------

TEST(Missions, TodayAndProgressTexts) {
  // Counts whole days of 86,400 seconds since the first login. 86,399 is still day 0, and 30
  // hours, or 108,000 seconds, is day 1. From 259,200, three full days, the result is -1 for over;
  // a negative time, as after a clock set back, counts as day 0.
  EXPECT_EQ(Kestrix::ThreeDaysMissionDialog::TodayIndex(-5.0), 0);
  EXPECT_EQ(Kestrix::ThreeDaysMissionDialog::TodayIndex(86'399.0), 0);
  EXPECT_EQ(Kestrix::ThreeDaysMissionDialog::TodayIndex(86'400.0), 1);
  EXPECT_EQ(Kestrix::ThreeDaysMissionDialog::TodayIndex(30 * 3600.0), 1);
  EXPECT_EQ(Kestrix::ThreeDaysMissionDialog::TodayIndex(259'200.0), -1);
  // One decimal with at least two digits before the point, so 1 of 20 reads "05.0%" and not
  // "5.0%".
  EXPECT_EQ(Kestrix::TaskUI::ProgressText(1, 2), "50.0%");
  EXPECT_EQ(Kestrix::TaskUI::ProgressText(1, 20), "05.0%");
  EXPECT_EQ(Kestrix::TaskUI::ProgressText(4, 4), "100.0%");
  EXPECT_EQ(Kestrix::TaskUI::ProgressText(3, 4), "75.0%");
}

// Goes through the life of the missions: given at the first login, advanced while their day is
// open, completed, and withdrawn once through the gift box.
TEST_F(DailyScene, MissionsAreGivenAtTheFirstLoginAdvanceByTheirDaysAndPayOnce) {
  StartGame();
  // Twelve tasks are three days of four; the dialog lists one day's four at a time.
  ASSERT_EQ(player().listTasks.size(), 12u);
  EXPECT_EQ(player().timeFirstLogin, device::ToFileTime(kMorning))
      << "the clock of the first login";
  auto& missions = Dialog<Kestrix::ThreeDaysMissionDialog>(DialogType::ThreeDaysMission);
  ui().ShowDialog(true, DialogType::ThreeDaysMission);
  EXPECT_EQ(missions.listTabs[0]->tabType, Kestrix::TabEnum::SELECTED);
  EXPECT_EQ(missions.listTabs[1]->tabType, Kestrix::TabEnum::DEACTIVE);
  EXPECT_EQ(missions.listTasks.size(), 4u);
  EXPECT_FALSE(missions.buttonWithdraw->interactable);

  // A spin counts for day 1's spin mission, not yet for day 2's.
  Kestrix::MissionTracker::NotifySpin();
  Play(0.1);
  // The pointers are kept to check later which task objects the dialog shows, by identity and not
  // by equal contents.
  const auto day0 = player().GetListTaskDay(0);
  const auto day1 = player().GetListTaskDay(1);
  EXPECT_TRUE(day0[0]->isCompleted) << day0[0]->content;
  EXPECT_EQ(day1[0]->level, 0) << "day 2 has not opened";
  EXPECT_NE(SavedFile().find("\"isCompleted\":true"), std::string::npos) << "a completion is saved";
  EXPECT_NE(missions.listTasks[0]->goTick.get(), nullptr);
  EXPECT_TRUE(missions.listTasks[0]->goTick->activeSelf()) << "the open dialog shows the tick";
  EXPECT_EQ(missions.listTasks[0]->progressText->text, "100.0%");

  missions.PressCancel();
  // Thirty hours after the first login is 15:00 on the following date, inside the second day. The
  // tabs are brought up to date when the dialog opens.
  device::SetTestClock(kMorning + std::chrono::hours(30), 0);
  ui().ShowDialog(true, DialogType::ThreeDaysMission);
  EXPECT_EQ(missions.listTabs[0]->tabType, Kestrix::TabEnum::NORMAL);
  EXPECT_EQ(missions.listTabs[1]->tabType, Kestrix::TabEnum::SELECTED);
  EXPECT_EQ(missions.listTabs[2]->tabType, Kestrix::TabEnum::DEACTIVE);
  EXPECT_EQ(missions.listTasks[0]->_data.get(), day0[0].get())
      << "the list shows the tab chosen last";
  // Opening marks the second tab as today's, but the list changes over only when a tab is pressed.
  missions.PressTab(1);
  Play(0.05);
  EXPECT_EQ(missions.listTasks[0]->_data.get(), day1[0].get());

  auto& tracker = *engine.FindObjectOfType<Kestrix::MissionTracker>(true);
  // Completes the tasks directly, including those of the third day, which has not opened yet. Both
  // the level and the flag are set so that the record agrees with itself.
  for (const auto& task : player().listTasks) {
    task->level = task->targetLevel;
    task->isCompleted = true;
  }
  Play(0.05);
  EXPECT_TRUE(missions.buttonWithdraw->interactable);
  const int rubies = player().currentRuby;
  missions.PressWithdraw();
  auto& box = Dialog<Kestrix::GiftBoxDialog>(DialogType::Giftbox);
  ASSERT_TRUE(box.IsShown());
  // The reward is still waiting in the box at this point, so the refusal cannot rest on rubies
  // already paid.
  EXPECT_FALSE(tracker.Withdraw(player())) << "not a second time while the box shows";
  Play(2.0);
  box.PressClaimButton();
  Play(3.0);
  EXPECT_EQ(player().currentRuby, rubies + 100);
  EXPECT_FALSE(missions.buttonWithdraw->interactable) << "withdrawn once";
  EXPECT_FALSE(tracker.Withdraw(player()));
  EXPECT_TRUE(tracker.IsWithdrawn(player()));
}

// --- payments and their marks --------------------------------------------------------------

// The record is written, the settings that mark its payment are not (their file cannot be
// replaced, or the game stopped between the two writes): no start after pays again.
class PaymentMarks : public DailyScene, public testing::WithParamInterface<kx::test::SettingsStop> {
 protected:
  // A start from what is on disk alone: the settings are read again, the scene built anew.
  void RestartFromDisk(device::SystemTime at) {
    // Saves run in the background, so they are waited for before anything is read again. Unlike
    // Restart this does not flush the settings: reopening them drops whatever had not reached the
    // disk.
    Kestrix::LoadSaveData::WaitForSaves();
    device::SetTestClock(at, 0);
    storage::ReopenSettings();
    engine.ReloadScene();
    StartGame();
  }
};

TEST_F(DailyScene, ANewDayIsOnDiskAtOnceWithItsFreeSpin) {
  StartGame();
  player().spinFree = 0;  // as if spent: only the file tells what the start saved
  EXPECT_NE(SavedFile().find("\"spinFree\":1"), std::string::npos);
  // Reads the file itself, since the settings object would also answer from memory. Nothing has
  // been pressed yet, so the start alone must have written both files.
  const auto settings = storage::ReadWholeFile(storage::Settings().File());
  ASSERT_TRUE(settings);
  EXPECT_NE(settings->find("\"Daily\""), std::string::npos) << "the day found, with it";
}

TEST_P(PaymentMarks, ADayClaimedIsPaidOnceHoweverOftenTheGameStartsThatDay) {
  // Blocked before the start, so the settings written during the claim cannot take the place of
  // the old file.
  kx::test::BlockSettingsFile();
  StartGame();
  ASSERT_TRUE(daily().IsLoginClaimReady());
  auto& login = Dialog<Kestrix::DailyLoginDialog>(DialogType::Login);
  ui().ShowDialog(true, DialogType::Login);
  login.listItems[0]->PressLoginItem();
  Play(2.0);
  Dialog<Kestrix::GiftBoxDialog>(DialogType::Giftbox).PressClaimButton();
  Play(3.0);
  ASSERT_EQ(player().loginCount, 1);
  const int robots = player().robotNum;
  // Plays out the stop named by the parameter, after the record has the payment and before the
  // first new start.
  kx::test::AfterThePayment(GetParam());

  // Five starts from 10:00 to 14:00 on the day already paid. The mark in the settings may be
  // missing, so the refusal has to come from the player record.
  for (int start = 1; start <= 5; ++start) {
    SCOPED_TRACE(start);
    RestartFromDisk(kMorning + std::chrono::hours(start));
    EXPECT_FALSE(daily().IsLoginClaimReady());
    EXPECT_EQ(player().loginCount, 1);
    EXPECT_EQ(player().robotNum, robots);
  }
  RestartFromDisk(kMorning + kDay);
  EXPECT_TRUE(daily().IsLoginClaimReady()) << "the next day still comes";
}

TEST_P(PaymentMarks, MissionRewardsAreWithdrawnOnceAcrossStarts) {
  kx::test::BlockSettingsFile();
  StartGame();
  for (const auto& task : player().listTasks) {
    task->level = task->targetLevel;
    task->isCompleted = true;
  }
  auto& tracker = *engine.FindObjectOfType<Kestrix::MissionTracker>(true);
  // All tasks are complete and nothing has been withdrawn: the one state in which the payment
  // below is allowed.
  ASSERT_TRUE(tracker.CanWithdraw(player()));
  const int rubies = player().currentRuby;
  ASSERT_TRUE(tracker.Withdraw(player()));
  Play(2.0);
  Dialog<Kestrix::GiftBoxDialog>(DialogType::Giftbox).PressClaimButton();
  Play(3.0);
  ASSERT_EQ(player().currentRuby, rubies + 100);
  kx::test::AfterThePayment(GetParam());

  for (int start = 1; start <= 3; ++start) {
    SCOPED_TRACE(start);
    RestartFromDisk(kMorning + std::chrono::hours(start));
    // Fetched after each start, since the scene and its tracker were built anew.
    auto& again = *engine.FindObjectOfType<Kestrix::MissionTracker>(true);
    EXPECT_TRUE(again.IsWithdrawn(player()));
    EXPECT_FALSE(again.Withdraw(player()));
    EXPECT_EQ(player().currentRuby, rubies + 100);
  }
}

// Runs each PaymentMarks test once for either stop. The last argument puts the stop's name into
// the test's name, so a failure tells which one it was.
INSTANTIATE_TEST_SUITE_P(Stops, PaymentMarks,
                         testing::Values(kx::test::SettingsStop::CannotBeReplaced,
                                         kx::test::SettingsStop::BetweenTheWrites),
                         [](const auto& info) { return kx::test::StopName(info.param); });

// --- the tutorial ---------------------------------------------------------------------------

TEST_F(DailyScene, TheTutorialPointsAtANoteAndEndsOnceAfterTheFirstTap) {
  auto& tutorial = *engine.FindObjectOfType<Kestrix::TutorialManager>(true);
  tutorial.CompleteTapTree();  // before the hand shows: nothing
  EXPECT_TRUE(tutorial.IsTutorial());
  StartGame();
  // The hand needs a note at rest to point at, so the test first waits for one; null means that
  // none came.
  Kestrix::Dollar* note = WaitForIdleNote();
  ASSERT_NE(note, nullptr);
  Play(1.0);
  ASSERT_TRUE(tutorial.handTutorial->activeSelf()) << "the hand shows over a note at rest";
  tutorial.CompleteTapTree();
  tutorial.CompleteTapTree();  // a second call finds the hand hidden
  EXPECT_FALSE(tutorial.handTutorial->activeSelf());
  // The sequence after the tap is checked along its course: the tool hint is visible at 0.3
  // seconds, the tree hint has replaced it by 3.3, and at 6.6 the tutorial is complete.
  Play(0.3);
  EXPECT_FLOAT_EQ(tutorial.toolUpgrade->alpha, 1.0f);
  Play(3.0);
  EXPECT_FLOAT_EQ(tutorial.treeUpgrade->alpha, 1.0f);
  EXPECT_FLOAT_EQ(tutorial.toolUpgrade->alpha, 0.0f);
  EXPECT_TRUE(tutorial.IsTutorial()) << "complete only when the whole sequence has run";
  Play(3.3);
  EXPECT_FALSE(tutorial.IsTutorial());
  // The faded hint must also stop catching touches, or it would go on covering the game unseen.
  EXPECT_FALSE(tutorial.treeUpgrade->blocksRaycasts);
  Play(1.0);
  EXPECT_FALSE(tutorial.handTutorial->activeSelf()) << "never again";

  // The step can rise but not fall: 1, then 3, and the late 1 leaves it at 3, where this tutorial
  // counts as finished.
  tutorial.CompletePPTutorial(1);
  tutorial.CompletePPTutorial(3);
  tutorial.CompletePPTutorial(1);
  EXPECT_EQ(tutorial.GetStepTutorial(), 3);
  EXPECT_FALSE(tutorial.IsPPTutorial());
}

}  // namespace
}  // namespace kx::scene::testing_scene
