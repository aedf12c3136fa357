/*
 * Moves a note through its states: thrown out, landed, tapped, lifted and sent to its slot.
 * SetState is the one way states change here, and it also switches the landing volume, so the
 * trigger listens just while a landing can count. A tap takes the note from physics to a timed
 * lift, whose end hands it to the Slot for its currency.
 */
#include "floor/banknote.h"

#include <algorithm>
#include <string>

#include "core/animation_helper.h"
#include "data/configuration.h"
#include "device/sounds.h"
#include "floor/kestrix_manager.h"
#include "floor/slot.h"
#include "platform/device/random.h"
#include "platform/log/log.h"

namespace Kestrix {

using kx::engine::Ref;
using kx::engine::Vec3;

void Dollar::Setup(const DollarNoteData& d) {
  data = DollarNoteData{d.currency, d.num};
  if (const Configuration* config = Configuration::instance(); config && mesh)
    if (const std::string* picture = config->GetNotePicture(d))
      mesh->material().mainTexture = kx::render::Texture{*picture};
  gameObject().SetName(DollarTypeName(d.currency) + "_" + std::to_string(d.num));
  if (star) star->SetActive(false);
}

void Dollar::PlayGoldTimeEffect() {
  if (goldTimeEffect) goldTimeEffect->Play();
}

void Dollar::UpdateGoldTime(bool flag) {
  if (star) star->SetActive(flag);
}

void Dollar::SetState(DollarState newState) {
  CurrentState = newState;
  ListenForLanding();
}

void Dollar::ListenForLanding() {
  if (kx::physics::BoxCollider* volume = landing.get())
    volume->SetEnabled(CurrentState == DollarState::FLY_OUT ||
                       CurrentState == DollarState::ONBLOCK);
}

void Dollar::AddForce(const Vec3& dir) {
  // Set even when there is no rigid body, so such a note can still be tapped.
  SetState(DollarState::FLY_OUT);
  if (!rigid) return;
  rigid->AddForce(dir, kx::physics::ForceMode::Force);
  const float spin = kx::device::GameRandom().Range(-kMaxSpin, kMaxSpin);
  rigid->AddTorque(Vec3(0.0f, spin, 0.0f), kx::physics::ForceMode::Force);
}

void Dollar::TurnOnPhysics(bool flag) {
  if (!rigid) return;
  rigid->SetKinematic(!flag);
  rigid->SetUseGravity(flag);
}

void Dollar::SetIdleAnim() {
  if (anim) anim->Play("Idle");
}

void Dollar::OnTriggerEnter(kx::engine::GameObject& other) {
  if (!other.CompareTag(kGroundTag) && !other.CompareTag(kDollarTag)) return;
  // The first contact makes the note IDLE, which switches the landing volume off; further contacts
  // fail this test, so the landing sound plays once per flight.
  if (CurrentState != DollarState::FLY_OUT && CurrentState != DollarState::ONBLOCK) return;
  SetState(DollarState::IDLE);
  SetIdleAnim();
  sound::OneShot(&AudioSettings::land);
}

void Dollar::OnTap() {
  // A second tap during the lift finds ONTAP and does nothing, so one note can't start two lifts.
  if (CurrentState != DollarState::FLY_OUT && CurrentState != DollarState::IDLE) return;
  SetState(DollarState::ONTAP);
  sound::OneShot(&AudioSettings::flipBillFast);
  if (anim) anim->Play("Hold");
  // Gravity and forces must stop before the lift, or they would work against the positions it
  // sets.
  TurnOnPhysics(false);

  const Vec3 start = transform().position();
  const Vec3 end = start + Vec3(0.0f, kLiftHeight, 0.0f);
  Ref<Dollar> self(this);
  AnimationHelper::lerpMe(
      kLiftSeconds,
      [self, start, end](float v) {
        if (Dollar* note = self.get())
          note->transform().SetPosition(start + (end - start) * std::clamp(v, 0.0f, 1.0f));
      },
      [self] {
        Dollar* note = self.get();
        if (!note) return;
        Slot* slot = KestrixManager::Instance().GetCorrectSlot(note->data.currency);
        // Set before the slot is checked, so a note without a slot stays in ONDROP, where OnTap
        // ignores it.
        note->SetState(DollarState::ONDROP);
        if (!slot) {
          kx::log::Error("No slot for " + note->gameObject().name() + ": the note stays put");
          return;
        }
        slot->MoveTo(*note, kFlightSeconds);
      });
}

}  // namespace Kestrix
