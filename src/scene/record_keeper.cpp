/*
 * Loads the player record at start; the loaded flag keeps a focus loss or quit before then from
 * saving a blank record over it.
 */
#include "scene/record_keeper.h"

#include "data/load_save_data.h"

namespace kx::scene {

void PlayerRecordKeeper::OnStart() {
  playerData = Kestrix::LoadSaveData::LoadPlayerData();
  loaded = true;
}

void PlayerRecordKeeper::OnFocus(bool hasFocus) {
  if (!hasFocus && loaded) Kestrix::LoadSaveData::SavePlayerData(playerData, true);
}

void PlayerRecordKeeper::OnQuit() {
  if (loaded) Kestrix::LoadSaveData::SavePlayerData(playerData, false);
}

}  // namespace kx::scene
