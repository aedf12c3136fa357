/*
 * Answers upgrade questions by finding a position in the authored tables and stepping on from it,
 * with a null pointer for nothing there. Results point into the Configuration's vectors, so they
 * hold only until those tables change.
 */
#include "data/economy_rules.h"

namespace Kestrix::economy {

const WalletData* WalletLevel(const Configuration& config, int idx) {
  if (idx < 0 || idx >= static_cast<int>(config.listWallet.size())) return nullptr;
  return &config.listWallet[static_cast<std::size_t>(idx)];
}

const WalletData* NextWalletLevel(const Configuration& config, const PlayerData& player) {
  // Without this test a speedIdx of -1 would step to 0 and offer level 0 as the next upgrade.
  if (player.speedIdx < 0) return nullptr;
  return WalletLevel(config, player.speedIdx + 1);
}

NotePlace PlaceOf(const Configuration& config, DollarType currency, int num) {
  NotePlace place;
  place.table = config.GetListNote(currency);
  // An unlisted denomination gets index 0, so Next() then offers the table's second note.
  place.index = static_cast<std::size_t>(config.GetNoteIdx(currency, num));
  return place;
}

NotePlace OwnedPlace(const Configuration& config, const PlayerData& player, DollarType currency) {
  return PlaceOf(config, currency, player.GetCurrencyBaseValue(currency));
}

const NoteData* FirstNote(const Configuration& config, DollarType currency) {
  const std::vector<NoteData>* table = config.GetListNote(currency);
  return table && !table->empty() ? &table->front() : nullptr;
}

bool CanPay(const PlayerData& player, const Price& price) {
  // A part of 0 is paid whatever the balance (a free upgrade from a balance below zero too).
  return (price.cash <= 0.0f || player.currentMoney >= price.cash) &&
         (price.rubies <= 0 || player.currentRuby >= price.rubies);
}

}  // namespace Kestrix::economy
