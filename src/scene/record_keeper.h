// PlayerRecordKeeper: holds the run's player record in the scene and saves it at the moments a
// player expects: when the app loses focus (the cloud copy while logged in, else the local
// file) and when the game quits (the local file).
//
// The record is loaded when the keeper starts. Once the game manager of the sorting floor is
// in the scene it owns the record and its start sequence, and this keeper gives way to it.
#pragma once

#include "data/player_data.h"
#include "platform/engine/engine.h"

namespace kx::scene {

class PlayerRecordKeeper : public engine::Component {
 public:
  Kestrix::PlayerData playerData;
  bool loaded = false;

 protected:
  void OnStart() override;
  void OnFocus(bool hasFocus) override;
  void OnQuit() override;
};

}  // namespace kx::scene
