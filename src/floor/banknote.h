// Dollar: one banknote on the play floor.
//
// The wallet makes it from its template, sets it up as one kind of note and throws it out;
// it becomes IDLE at its first touch of the floor ("Ground") or of another note ("Dollar").
// A tap (OnTapped, delivered by the tap router) lifts it by one unit in 0.2 s, then hands it
// to the slot of its currency, which flies it in and collects it. The robot hand skips the
// lift: the wallet reserves an idle note (ONDROP) and sends it straight to its slot.
//
// The note knows only its look, its physics switch, its state and the tap; the flight and
// what follows belong to the slot (slot.h), which also destroys the note in the end. Lifts run
// on the animation helper, so they go on even if the note's own object is disabled.
//
// The authored parts (mesh, body, animator with "Idle" and "Hold", sparkle, star) are public
// references filled by the note template.
#pragma once

#include <cstdint>

#include "data/game_records.h"
#include "platform/anim/animator.h"
#include "platform/engine/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"

namespace Kestrix {

enum class DollarState : std::int32_t {
  FLY_OUT = 0,  // just thrown out of the wallet, falling
  IDLE = 1,     // lying on the floor, free to be tapped or picked
  ONTAP = 2,    // tapped, lifting before its flight
  ONDRAG = 3,   // declared; nothing enters it
  ONDROP = 4,   // reserved for its slot: waiting for or on its flight
  ONBLOCK = 5,  // declared; nothing enters it (lands like FLY_OUT)
  IN_SLOT = 6,  // arrived and lying in its slot
};

class Dollar : public kx::engine::Component {
 public:
  // Scene tags the landing test reads.
  static constexpr std::string_view kGroundTag = "Ground";
  static constexpr std::string_view kDollarTag = "Dollar";
  static constexpr float kLiftHeight = 1.0f;  // units
  static constexpr float kLiftSeconds = 0.2f;
  static constexpr float kFlightSeconds = 0.5f;  // a tapped note's flight into its slot
  static constexpr float kMaxSpin = 15.0f;       // torque about the vertical axis at a throw

  kx::engine::Ref<kx::render::SkinnedMeshRenderer> mesh;  // its material shows the picture
  kx::engine::Ref<kx::physics::Rigidbody> rigid;
  // The landing volume: on only while the note is in the air (see ListenForLanding).
  kx::engine::Ref<kx::physics::BoxCollider> landing;
  DollarState CurrentState = DollarState::FLY_OUT;
  DollarNoteData data;  // the note's own copy of its kind
  kx::engine::Ref<kx::anim::Animator> anim;
  kx::engine::Ref<kx::render::ParticleSystem> goldTimeEffect;
  kx::engine::Ref<kx::engine::GameObject> star;  // the gold-time mark

  void SetState(DollarState newState);
  // Makes this a note of kind `d`: its own copy of the kind, the picture of that
  // denomination, the object named like "USD_5", the star hidden.
  void Setup(const DollarNoteData& d);
  void PlayGoldTimeEffect();
  void UpdateGoldTime(bool flag);
  // Throws the note: FLY_OUT, `dir` as a force for one physics step and a random spin.
  void AddForce(const kx::engine::Vec3& dir);
  // true: dynamic with gravity; false: kinematic without gravity, moved only by code.
  void TurnOnPhysics(bool flag);
  void SetIdleAnim();
  // The player's tap: lifts the note, then sends it to its slot. Only FLY_OUT and IDLE notes
  // react, and only once.
  void OnTap();

 protected:
  void OnTapped() override { OnTap(); }
  void OnTriggerEnter(kx::engine::GameObject& other) override;

 private:
  // A note listens for the floor or a note below only while it can still land (FLY_OUT,
  // ONBLOCK). Lying in the pile, lifted or flying to its slot, its landing volume is off, so
  // the physics has no contacts to follow for it; a note in the air still lands on a lying
  // one through its own volume.
  void ListenForLanding();
};

}  // namespace Kestrix
