// What SceneServices hold (game_scene.h). Private to the scene.
#pragma once

#include <memory>
#include <optional>

#include "device/audio_content.h"
#include "device/default_audio.h"
#include "platform/audio/audio.h"
#include "platform/physics/physics_system.h"
#include "platform/sdk/ad_network.h"
#include "platform/sdk/purchases.h"
#include "scene/game_scene.h"

namespace Kestrix {
class AudioHandler;
}

namespace kx::scene {

struct SceneServices::Impl {
  audio::Mixer mixer;  // outlives every voice of the scene
  std::unique_ptr<audio::AudioOutput> output;
  std::unique_ptr<audio::AudioSystem> audioSystem;
  Kestrix::SoundBank bank = Kestrix::MakeSoundBank();  // stand-ins until a sound card opens
  Kestrix::AudioSettings sounds;                       // the sound list over the bank
  std::unique_ptr<physics::PhysicsSystem> physics;
  std::unique_ptr<sdk::AdNetwork> adNetwork;
  std::optional<sdk::ScopedAdNetwork> adNetworkInstalled;
  std::unique_ptr<sdk::PurchaseService> purchases;  // the run's store (purchases.h)
  std::optional<sdk::ScopedPurchaseService> purchasesInstalled;
  // The bank's synthesis, once a sound card opened; goes first, waiting for its workers.
  std::optional<Kestrix::SoundBankFill> bankFill;

  // Gives a new audio handler the sound list and the mixer groups.
  void ConfigureAudio(Kestrix::AudioHandler& handler);
};

}  // namespace kx::scene
