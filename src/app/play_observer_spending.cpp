// PlayObserver: what the player spent, read from the record and the store.
#include "app/play_observer.h"

#include "data/configuration.h"
#include "floor/kestrix_manager.h"
#include "platform/sdk/purchases.h"

namespace kx::app {

namespace {

// Steps up the note tables of every owned currency, summed: one more per denomination bought.
int SlotSteps(const Kestrix::PlayerData& player) {
  const Kestrix::Configuration* config = Kestrix::Configuration::instance();
  if (!config) return 0;
  int steps = 0;
  for (const Kestrix::OwnedNote& note : player.listOwn)
    if (note) steps += config->GetNoteIdx(note->currency, note->num);
  return steps;
}

}  // namespace

void PlayObserver::pollSpending() {
  const Kestrix::PlayerData& player = manager_->playerData;
  const int steps = SlotSteps(player);
  if (lastSpeedIdx_ < 0) {
    lastSpeedIdx_ = player.speedIdx;
    lastSlotSteps_ = steps;
    lastRuby_ = player.currentRuby;
  }
  if (player.speedIdx > lastSpeedIdx_) tally_.walletLevelsBought += player.speedIdx - lastSpeedIdx_;
  if (steps > lastSlotSteps_) tally_.slotDenominationsBought += steps - lastSlotSteps_;
  if (player.currentRuby > lastRuby_) tally_.rubiesEarned += player.currentRuby - lastRuby_;
  if (player.currentRuby < lastRuby_) tally_.rubiesSpent += lastRuby_ - player.currentRuby;
  lastSpeedIdx_ = player.speedIdx;
  lastSlotSteps_ = steps;
  lastRuby_ = player.currentRuby;

  const sdk::PurchaseService::Counts& store = sdk::Purchases().counts();
  tally_.purchasesStarted = store.started;
  tally_.purchasesMade = store.purchased;
  tally_.purchasesCancelled = store.cancelled;
  tally_.purchasesFailed = store.failed;
}

}  // namespace kx::app
