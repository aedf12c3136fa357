// The economy's rules, written once: which wallet level and which denomination come next, what
// they cost, and whether a balance covers a price. Every screen, the ledger and the bots ask
// here instead of walking the configuration's tables themselves.
//
// The rules read the authored tables (Configuration::listWallet, the note table of each
// currency) and a player's record; they change neither. A missing table, a level outside the
// table or a currency without notes answer "nothing next" rather than failing.
//
// Pure functions; any thread, as long as nobody changes the tables meanwhile.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "data/configuration.h"
#include "data/player_data.h"

namespace Kestrix::economy {

// What an upgrade costs in one currency of the game: cash or rubies (one of them, or both 0
// for a free upgrade, such as one an advert pays for).
struct Price {
  float cash = 0.0f;  // cash
  int rubies = 0;     // rubies
};

// The wallet's level `idx`, or nullptr when the table has no such level.
const WalletData* WalletLevel(const Configuration& config, int idx);
// The level after the player's, or nullptr at the last level (or from a level outside the
// table).
const WalletData* NextWalletLevel(const Configuration& config, const PlayerData& player);

// Where a denomination sits in its currency's note table. A denomination the table does not
// hold counts as the table's first (as the owned slot of a mended record does).
struct NotePlace {
  const std::vector<NoteData>* table = nullptr;  // nullptr: the currency has no notes
  std::size_t index = 0;
  const NoteData* Current() const {
    return table && index < table->size() ? &(*table)[index] : nullptr;
  }
  // The next denomination, or nullptr at the top of the table.
  const NoteData* Next() const {
    return table && index + 1 < table->size() ? &(*table)[index + 1] : nullptr;
  }
};
NotePlace PlaceOf(const Configuration& config, DollarType currency, int num);
// The place of the player's owned denomination of `currency` (the table's first when not owned).
NotePlace OwnedPlace(const Configuration& config, const PlayerData& player, DollarType currency);
// The denomination a newly unlocked currency starts with, or nullptr without notes.
const NoteData* FirstNote(const Configuration& config, DollarType currency);

// Whether the player's balance covers `price` (cash and rubies alike; a part of 0 is always
// covered).
bool CanPay(const PlayerData& player, const Price& price);

}  // namespace Kestrix::economy
