// SaveNow: the one call the screens make right after a change a player would hate to lose (a
// purchase, an upgrade, a claim): the record goes to the local save file at once.
#pragma once

#include "data/load_save_data.h"

namespace Kestrix {

inline void SaveNow(const PlayerData& player) { LoadSaveData::SavePlayerData(player, false); }

}  // namespace Kestrix
