#include "app/play_observer.h"

#include <algorithm>
#include <functional>

#include "data/game_records.h"
#include "floor/counter_machine.h"
#include "floor/kestrix_manager.h"
#include "floor/wallet.h"
#include "platform/sdk/ad_network.h"
#include "ui/giftbox_dialog.h"

namespace kx::app {

using Kestrix::Dollar;
using Kestrix::DollarState;

bool PlayObserver::findScene() {
  if (manager_) return true;
  // The scene's objects are looked up once (again after a scene load replaced them).
  manager_ = engine().FindObjectOfType<Kestrix::KestrixManager>(true);
  if (!manager_) return false;
  machine_ = manager_->machine;
  giftbox_ = engine().FindObjectOfType<Kestrix::GiftBoxDialog>(true);
  return true;
}

void PlayObserver::Poll() {
  if (!findScene()) return;
  // Taking the starting totals only after the record has loaded keeps the money and milestones it
  // already held out of this run's gains.
  if (!started_) {
    if (!manager_->IsRecordLoaded()) return;
    started_ = true;
    startTotalMoney_ = manager_->playerData.totalMoney;
    startMile_ = manager_->playerData.currentMile;
  }
  // New notes join the list before states are compared, so a note already tapped when first seen
  // has its tap counted in the same poll.
  followNewNotes();
  pollNotes();
  pollRecord();
  pollMachine();
  pollBoosters();
  pollGiftbox();
  pollAdverts();
  pollSpending();
}

void PlayObserver::followNewNotes() {
  const Kestrix::Wallet* wallet = manager_->wallet.get();
  if (!wallet) return;
  // The same list as at the last look holds no new note: a note leaves the list when its
  // flight starts and is destroyed only after it, so no new note can have taken its place.
  listed_.clear();
  for (const engine::Ref<Dollar>& entry : wallet->listDollars) listed_.push_back(entry.get());
  if (listed_ == lastListed_) return;
  lastListed_.swap(listed_);
  // Only live notes count as followed: a new note may take the place of one just destroyed.
  followed_.clear();
  for (const FollowedNote& f : notes_)
    if (const Dollar* note = f.note.get()) followed_.push_back(note);
  std::sort(followed_.begin(), followed_.end(), std::less<const Dollar*>{});
  const std::size_t known = followed_.size();
  for (const engine::Ref<Dollar>& entry : wallet->listDollars) {
    const Dollar* note = entry.get();
    if (!note) continue;
    const auto end = followed_.begin() + static_cast<std::ptrdiff_t>(known);
    if (std::binary_search(followed_.begin(), end, note, std::less<const Dollar*>{})) continue;
    // A note listed twice is followed once, as before: it is remembered unsorted past `known`.
    if (std::find(end, followed_.end(), note) != followed_.end()) continue;
    followed_.push_back(note);
    notes_.push_back({entry, DollarState::FLY_OUT});
    ++tally_.notesSpawned;
  }
}

void PlayObserver::pollNotes() {
  // Compacts the list in place: keep marks where the next surviving note goes, so one pass drops
  // the finished notes and leaves the rest in order.
  auto keep = notes_.begin();
  for (auto it = notes_.begin(); it != notes_.end(); ++it) {
    const Dollar* note = it->note.get();
    if (!note) {
      // Gone while reserved for its slot: its slot destroyed it when the next note arrived,
      // both within one frame, so it did land.
      if (it->last == DollarState::ONDROP) ++tally_.notesCollected;
      continue;
    }
    const DollarState now = note->CurrentState;
    if (now != it->last) {
      if (now == DollarState::ONTAP) ++tally_.notesTapped;
      // The previous state tells who sent the note: ONTAP then ONDROP is the player's tap, already
      // counted, while IDLE then ONDROP is the robot's.
      if (now == DollarState::ONDROP && it->last != DollarState::ONTAP) ++tally_.notesPickedByRobot;
      it->last = now;
    }
    if (now == DollarState::IN_SLOT) {
      ++tally_.notesCollected;
      continue;
    }
    if (keep != it) *keep = std::move(*it);
    ++keep;
  }
  notes_.erase(keep, notes_.end());
}

void PlayObserver::pollRecord() {
  const Kestrix::PlayerData& player = manager_->playerData;
  tally_.cashEarned =
      static_cast<double>(player.totalMoney) - static_cast<double>(startTotalMoney_);
  tally_.milestonesReached = player.currentMile - startMile_;
  if (tally_.currenciesOwned.size() == player.listOwn.size()) return;
  tally_.currenciesOwned.clear();
  for (const Kestrix::OwnedNote& owned : player.listOwn)
    if (owned) tally_.currenciesOwned.push_back(Kestrix::DollarTypeName(owned->currency));
}

void PlayObserver::pollMachine() {
  const Kestrix::CounterMachine* machine = machine_.get();
  if (!machine) return;
  const bool shown = machine->gameObject().activeSelf();
  // The offer is noted on showing and compared on hiding: offered 50 and hidden at 100 adds one
  // payout, 100 cash and one doubled; hidden at 0 adds nothing.
  if (shown && !machineShown_) {
    ++tally_.counterMachineRuns;
    machineOffer_ = machine->_amount;
  } else if (!shown && machineShown_ && machine->_amount > 0) {
    ++tally_.counterMachinePayouts;
    tally_.counterMachineCash += machine->_amount;
    if (machine->_amount > machineOffer_) ++tally_.counterMachineDoubled;
  }
  machineShown_ = shown;
}

void PlayObserver::pollBoosters() {
  if (manager_->IsRobotTime && !robotTime_) ++tally_.robotHandsUsed;
  if (manager_->IsGoldTime && !goldTime_) ++tally_.goldTimesUsed;
  robotTime_ = manager_->IsRobotTime;
  goldTime_ = manager_->IsGoldTime;
}

void PlayObserver::pollGiftbox() {
  const Kestrix::GiftBoxDialog* box = giftbox_.get();
  if (!box) return;
  const bool shown = box->IsShown();
  // Milestone boxes only: the daily rewards' boxes are counted with the daily features.
  if (shown && !giftboxShown_ && box->_isMilestone) ++tally_.giftBoxesOpened;
  giftboxShown_ = shown;
}

void PlayObserver::pollAdverts() {
  const sdk::AdOverlay* overlay = sdk::Ads().Overlay();
  // One advert may end and the next open between two looks: a new one has another kind or
  // has played less than the one seen before.
  const bool fresh = overlay && (!advertOnScreen_ || overlay->kind != advertKind_ ||
                                 overlay->elapsedSeconds < advertElapsed_);
  if (fresh) {
    if (overlay->kind == sdk::AdKind::Rewarded) ++tally_.rewardedAdvertsShown;
    if (overlay->kind == sdk::AdKind::Interstitial) ++tally_.interstitialsShown;
  }
  advertOnScreen_ = overlay != nullptr;
  if (overlay) {
    advertKind_ = overlay->kind;
    advertElapsed_ = overlay->elapsedSeconds;
  }
}

}  // namespace kx::app
