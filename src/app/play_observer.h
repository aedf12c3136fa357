// PlayObserver: counts what happens on the floor, for the run report, by looking at the game
// each frame rather than by hooks in the game's code.
//
// What it watches (all by polling, once per frame and once more when the runner asks):
//   - the notes: every note the wallet lists is followed until it lands in its slot; its
//     state tells thrown, tapped (ONTAP), picked by the robot hand (IDLE -> ONDROP) and
//     collected (IN_SLOT). A note that goes before it was seen in its slot was collected too:
//     only a slot destroys a note, when the next one arrives;
//   - the player record: lifetime cash earned since it was loaded, milestones passed, the
//     currencies owned;
//   - the counter machine: a run starts when its object is shown and pays out when it is
//     hidden again with a bonus above 0 (doubled when it pays more than it offered);
//   - the boosters: each time a booster flag goes up;
//   - the gift box: each time its dialog is shown for a milestone (not for a daily reward);
//   - the advert network: each full-screen advert that opens, by kind;
//   - spending: the wallet level and the slots' denominations going up, rubies going up or
//     down, and the store's purchase counts.
// Counting starts when the game manager has loaded the record. Nothing here changes the game.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "floor/banknote.h"
#include "platform/engine/engine.h"
#include "platform/sdk/ad_network.h"

namespace Kestrix {
class KestrixManager;
class CounterMachine;
class GiftBoxDialog;
}  // namespace Kestrix

namespace kx::app {

struct PlayTally {
  int notesSpawned = 0;
  int notesTapped = 0;  // by the player
  int notesPickedByRobot = 0;
  int notesCollected = 0;
  double cashEarned = 0.0;  // lifetime cash gained since the record was loaded
  int counterMachineRuns = 0;
  int counterMachinePayouts = 0;
  int counterMachineDoubled = 0;
  std::int64_t counterMachineCash = 0;  // bonuses paid out
  int giftBoxesOpened = 0;
  int milestonesReached = 0;                 // milestones collected since the record was loaded
  std::vector<std::string> currenciesOwned;  // in the record's order
  int robotHandsUsed = 0;
  int goldTimesUsed = 0;
  int rewardedAdvertsShown = 0;
  int interstitialsShown = 0;
  // Spending (play_observer_spending.cpp): levels and denominations bought since the record
  // was loaded, rubies gained and paid, and the store's purchases.
  int walletLevelsBought = 0;
  int slotDenominationsBought = 0;
  int rubiesEarned = 0;
  int rubiesSpent = 0;
  int purchasesStarted = 0;
  int purchasesMade = 0;
  int purchasesCancelled = 0;
  int purchasesFailed = 0;
};

class PlayObserver : public engine::Component {
 public:
  const PlayTally& tally() const { return tally_; }
  // Whether the game manager had loaded the record by the last poll.
  bool started() const { return started_; }
  // Looks at the game once; polling again without a change counts nothing.
  void Poll();

 protected:
  void OnCreate() override {
    notes_.reserve(160);
    followed_.reserve(160);
    lastListed_.reserve(160);
    listed_.reserve(160);
  }
  void OnFrame() override { Poll(); }

 private:
  struct FollowedNote {
    engine::Ref<Kestrix::Dollar> note;
    Kestrix::DollarState last = Kestrix::DollarState::FLY_OUT;
  };

  bool findScene();
  void pollNotes();
  void followNewNotes();
  void pollRecord();
  void pollMachine();
  void pollBoosters();
  void pollGiftbox();
  void pollAdverts();
  void pollSpending();

  PlayTally tally_;
  bool started_ = false;
  float startTotalMoney_ = 0.0f;
  int startMile_ = 0;
  engine::Ref<Kestrix::KestrixManager> manager_;
  engine::Ref<Kestrix::CounterMachine> machine_;
  engine::Ref<Kestrix::GiftBoxDialog> giftbox_;
  std::vector<FollowedNote> notes_;
  // Scratch of followNewNotes: the live followed notes, sorted, so each note on the floor is
  // looked up rather than compared with every followed one (90 × 90 a frame on a full floor).
  std::vector<const Kestrix::Dollar*> followed_;
  // The wallet's list at the last look, and scratch for this one.
  std::vector<const Kestrix::Dollar*> lastListed_;
  std::vector<const Kestrix::Dollar*> listed_;
  bool machineShown_ = false;
  int machineOffer_ = 0;
  bool robotTime_ = false;
  bool goldTime_ = false;
  bool giftboxShown_ = false;
  bool advertOnScreen_ = false;
  sdk::AdKind advertKind_ = sdk::AdKind::Rewarded;
  float advertElapsed_ = 0.0f;
  int lastSpeedIdx_ = -1;  // -1: not yet seen
  int lastSlotSteps_ = 0;
  int lastRuby_ = 0;
};

}  // namespace kx::app
