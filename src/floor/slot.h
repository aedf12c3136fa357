// Slot: the tray of one currency at the edge of the play floor.
//
// Open while the player owns its currency, closed (under its lock) otherwise. It shows the
// currency sign and its current denomination, an upgrade pin once the next denomination is
// affordable, and opens the upgrade tab when touched (OnTapped). Its main job is the flight:
// MoveTo flies a note into the tray, collects its cash through the game manager, keeps only
// the last arrived note in the tray (destroying the one before) and, every NUMBER_TO_COUNTER
// notes, hands the batch to the counter machine.
//
// Flights run on the animation helper and are independent: several notes may be in the air
// toward one slot, each arrives and is collected on its own.
#pragma once

#include <cstdint>
#include <vector>

#include "data/game_records.h"
#include "platform/engine/engine.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/text_mesh.h"

namespace Kestrix {

class Dollar;

enum class SlotState : std::int32_t { OPEN = 0, CLOSE = 1 };

class Slot : public kx::engine::Component {
 public:
  // costNextUnlock when the slot is at its top denomination.
  static constexpr std::int32_t kNoNextCost = 999999999;
  // Arrival point above the tray, and the cash popup's point from the tray.
  static constexpr kx::engine::Vec3 kArrivalOffset{0.0f, 0.05f, 0.0f};
  static constexpr kx::engine::Vec3 kPopupOffset{0.0f, 0.5f, 0.5f};
  static constexpr float kArrivalYaw = 90.0f;  // degrees, a note lying straight in the tray

  SlotState CurrentState = SlotState::OPEN;
  kx::engine::Ref<kx::render::TextMesh> slotText;    // "$5"; empty when closed
  kx::engine::Ref<kx::render::TextMesh> symbolText;  // "$"; empty when closed
  DollarNoteData slotType;  // the currency is authored; the denomination follows the record
  kx::engine::Ref<kx::render::MeshRenderer> mesh;    // the tray
  std::vector<kx::engine::Ref<Dollar>> listDollars;  // the note in the tray: at most one
  kx::engine::Ref<kx::engine::GameObject> locker;    // shown while closed
  kx::engine::Ref<kx::engine::GameObject> upgradePin;
  std::int32_t costNextUnlock = 0;  // cash price of the next denomination
  kx::engine::Ref<kx::render::ParticleSystem> upgradeParticle;  // authored; unused
  kx::engine::Ref<kx::render::ParticleSystem> unlockParticle;
  std::int32_t _numDollarInSlot = 0;  // arrivals since the last hand-off or Open

  void SetState(SlotState newState) { CurrentState = newState; }
  void Setup(const DollarNoteData& type);
  // Opens or closes the slot; a closed slot that opens plays its unlock effect. Resets the
  // note count either way.
  void Open(bool flag);
  // The denomination from the player record, the next price and the text.
  void UpdateSlotData();
  // A pin that appears plays the pop sound; showing it again is silent.
  void ShowUpgrade(bool flag);
  // Flashes the tray white five times (one second).
  void SlotDeny();
  void OnClick();
  // Flies `dollar` into this slot in `duration` seconds and collects it.
  void MoveTo(Dollar& dollar, float duration);

 protected:
  void OnCreate() override { listDollars.reserve(2); }
  void OnTapped() override { OnClick(); }

 private:
  kx::engine::Routine denyFlash();
  void arrive(Dollar& dollar);
};

}  // namespace Kestrix
