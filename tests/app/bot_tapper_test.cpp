#include <gtest/gtest.h>

#include "../scene/scene_fixture.h"
#include "app/bot_tapper.h"
#include "floor/counter_machine.h"
#include "platform/sdk/ad_network.h"
#include "ui/giftbox_dialog.h"
#include "ui/noti_dialog.h"
#include "ui/reward_dialog.h"
#include "ui/ui_manager.h"

namespace kx::app {
namespace {

using Kestrix::DialogType;
using sdk::AdKind;
using sdk::LoadOutcome;

// The game scene with a scripted advert network and the tapper playing at 4 taps a second.
class TapperTest : public scene::testing_scene::SceneTest {
 protected:
  TapperTest() : network_(QuickAdverts()), installed_(network_), bot_(4.0, 77) {
    network_.SetScripted(true);
  }

  static sdk::AdNetworkBehaviour QuickAdverts() {
    sdk::AdNetworkBehaviour b;
    b.initLatencySeconds = 0.1f;
    b.loadLatencySeconds = 0.1f;
    return b;
  }

  // Frames with the bot feeding its taps before each.
  void Play(double seconds) {
    // Time is counted at 64 frames a second, rounded to the nearest frame: 12.0 gives 768.5, cut
    // to 768.
    const int frames = static_cast<int>(seconds * 64.0 + 0.5);
    for (int i = 0; i < frames; ++i) {
      bot_.BeforeFrame(engine);
      engine.Step(kFrame);
    }
  }
  Kestrix::UIManager& ui() { return *engine.FindObjectOfType<Kestrix::UIManager>(true); }
  // Runs the counter machine on a USD 1 note and plays until it is over (about 4 s, plus an
  // advert when one is watched); answers the bonus claimed.
  int PlayCounterMachine() {
    manager().ShowCounterMachine(Kestrix::DollarNoteData{Kestrix::DollarType::USD, 1});
    Play(12.0);
    // EXPECT and not ASSERT: this function returns a value, and gtest's fatal checks need a void
    // one. A failure is recorded and the amount is still returned.
    EXPECT_FALSE(manager().machine->gameObject().activeSelf()) << "the run is over";
    EXPECT_EQ(manager().CurrentState, Kestrix::GameState::GAMEPLAY);
    return manager().machine->_amount;
  }

  // Declared before installed_, which is built from it: members are destroyed in reverse, so the
  // installation goes first, while the network still exists.
  sdk::AdNetwork network_;
  sdk::ScopedAdNetwork installed_;
  TapperBot bot_;
};

TEST_F(TapperTest, SortsTheNotesItSees) {
  StartGame();
  Play(10.0);
  EXPECT_GT(bot_.counts().tapsOnNotes, 10);
  EXPECT_GT(manager().playerData.totalMoney, 10.0f);
}

TEST_F(TapperTest, DoublesTheCounterBonusWhenAnAdvertIsReady) {
  network_.ScriptLoads(AdKind::Rewarded, {LoadOutcome::Succeed, LoadOutcome::Succeed});
  network_.ScriptLoads(AdKind::Interstitial, {LoadOutcome::Fail});
  StartGame();
  EXPECT_EQ(PlayCounterMachine(), 40) << "a USD 1 batch of 20 pays 20, doubled 40";
  EXPECT_EQ(bot_.counts().doubles, 1);
  EXPECT_EQ(bot_.counts().claims, 0) << "nothing pressed while the advert's reward comes";
  EXPECT_GT(bot_.counts().framesWaitingForAdverts, 0);
}

TEST_F(TapperTest, ClaimsThePlainBonusWithoutAnAdvert) {
  network_.ScriptLoads(AdKind::Rewarded, {LoadOutcome::Fail});
  network_.ScriptLoads(AdKind::Interstitial, {LoadOutcome::Fail});
  StartGame();
  EXPECT_EQ(PlayCounterMachine(), 20);
  EXPECT_EQ(bot_.counts().claims, 1);
  EXPECT_EQ(bot_.counts().doubles, 0);
}

// The advert habit, decided once per reward dialog opening, with an advert ready each time:
// (accept chance, at most an hour, spread out). Three counter machines are run (the tapper's own
// sorting may bring one more); every opening is either doubled or declined by the habit.
struct AdvertHabitCase {
  double chance;  // 0 or 1 here, so the outcome is certain
  int perHour;
};

class TapperHabitTest : public TapperTest, public testing::WithParamInterface<AdvertHabitCase> {};

TEST_P(TapperHabitTest, TakesAdvertsByItsHabit) {
  const AdvertHabitCase c = GetParam();
  bot_.SetAdvertHabit({.acceptChance = c.chance, .atMostPerHour = c.perHour});
  const LoadOutcome ok = LoadOutcome::Succeed;
  network_.ScriptLoads(AdKind::Rewarded, {ok, ok, ok, ok, ok, ok});
  StartGame();
  manager().playerData.currentMile = 12;  // no gift box comes between the runs
  // Room for the tapper's other errands between the runs (its look at the ranking, spending).
  for (int run = 0; run < 3; ++run) {
    manager().ShowCounterMachine(Kestrix::DollarNoteData{Kestrix::DollarType::USD, 1});
    Play(20.0);
  }
  const int openings = bot_.counts().doubles + bot_.counts().advertsDeclined;
  EXPECT_GE(openings, 3);
  // The openings come within a minute: a limit of a few an hour spaces them further apart.
  const int expected = c.chance == 0.0 ? 0 : c.perHour > 0 ? 1 : openings;
  EXPECT_EQ(bot_.counts().doubles, expected);
  EXPECT_EQ(bot_.counts().claims, openings - expected) << "declined: the plain amount";
}

INSTANTIATE_TEST_SUITE_P(Habits, TapperHabitTest,
                         testing::Values(AdvertHabitCase{1.0, 0}, AdvertHabitCase{1.0, 2},
                                         AdvertHabitCase{0.0, 0}));

TEST_F(TapperTest, ClosesTheNotification) {
  StartGame();
  auto* noti = ui().GetDialogComponent<Kestrix::NotificationDialog>(DialogType::Noti);
  noti->Setup("ALERT", "Rewarded video is not available now. Please try again later!");
  ui().ShowDialog(true, DialogType::Noti);
  Play(1.0);
  EXPECT_FALSE(noti->IsShown());
  EXPECT_EQ(bot_.counts().notificationsClosed, 1);
}

TEST_F(TapperTest, OpensTheMilestoneGiftBoxAndUsesItsBoosters) {
  StartGame();
  manager().playerData.totalMoney = 300.0f;  // the first milestone's goal
  // The total was written directly, so the check is called by hand; the assertion below proves the
  // box is open before the bot plays.
  manager().CheckMoneySlider();
  ASSERT_TRUE(ui().GetDialogComponent<Kestrix::GiftBoxDialog>(DialogType::Giftbox)->IsShown());
  Play(8.0);
  EXPECT_EQ(bot_.counts().giftBoxesOpened, 1);
  EXPECT_EQ(manager().playerData.currentMile, 1);
  EXPECT_TRUE(manager().playerData.IsOwnCurrency(Kestrix::DollarType::JPY));
  EXPECT_EQ(bot_.counts().robotHands, 1) << "the box's robot hand, used once the floor runs";
  EXPECT_EQ(bot_.counts().goldTimes, 0) << "one booster at a time";
  // The counts run on from the 8 seconds above, so these checks cover 20 seconds in all.
  Play(12.0);
  EXPECT_EQ(bot_.counts().goldTimes, 1) << "gold time once the robot hand is over";
}

}  // namespace
}  // namespace kx::app
