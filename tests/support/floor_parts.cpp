/*
 * Builds the objects of a sorting floor in code, wiring each component to the fields of the script
 * that uses it. The engine creates the objects and the functions return references to what they
 * made. The wallet ties the parts together: it is handed to the manager and gets MakeNote() as the
 * template for its notes.
 */
#include "support/floor_parts.h"

#include <utility>

#include "core/timer_counter.h"
#include "floor/banknote.h"
#include "platform/anim/animator.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/text_mesh.h"

namespace Kestrix::floor_support {

using kx::engine::Engine;
using kx::engine::GameObject;
using kx::engine::Vec3;

GameObject& MakeNote(Engine& engine, GameObject* parent) {
  GameObject& object = engine.CreateObject("Dollar", parent);
  object.SetTag("Dollar");
  auto& mesh = object.AddComponent<kx::render::SkinnedMeshRenderer>();
  auto& body = object.AddComponent<kx::physics::Rigidbody>();
  body.SetMass(kx::physics::NoteSetup::kMass);
  body.SetDrag(kx::physics::NoteSetup::kLinearDrag);
  body.SetAngularDrag(kx::physics::NoteSetup::kAngularDrag);
  auto& solid = object.AddComponent<kx::physics::BoxCollider>();
  // kHalfExtents measures from the centre to a face, while size is the full edge, hence the
  // doubling. The trigger below does the same with its own extents.
  solid.size = 2.0f * kx::physics::NoteSetup::kHalfExtents;
  auto& trigger = object.AddComponent<kx::physics::BoxCollider>();
  trigger.size = 2.0f * kx::physics::NoteSetup::kTriggerHalfExtents;
  trigger.isTrigger = true;
  auto& anim = object.AddComponent<kx::anim::Animator>();
  // The states carry no clip; they exist so that the names "Idle" and "Hold" can be found.
  anim.AddState("Idle", nullptr);
  anim.AddState("Hold", nullptr);
  GameObject& star = engine.CreateObject("Star", &object);
  star.SetActive(false);
  auto& sparkle =
      engine.CreateObject("Sparkle", &object).AddComponent<kx::render::ParticleSystem>();

  // Added after the parts, so every pointer can be set at once. landing must be the trigger, not
  // the solid box, though both are BoxColliders on one object.
  auto& note = object.AddComponent<Dollar>();
  note.mesh = &mesh;
  note.rigid = &body;
  note.landing = &trigger;
  note.anim = &anim;
  note.star = &star;
  note.goldTimeEffect = &sparkle;
  return object;
}

GameObject& MakeGround(Engine& engine) {
  GameObject& ground = engine.CreateObject("Ground");
  ground.SetTag("Ground");
  // The box is 1 high and centred at -0.5, so its top lies at -0.5 + 0.5 = 0.
  ground.transform.localPosition = Vec3(0.0f, -0.5f, 0.0f);
  ground.AddComponent<kx::physics::BoxCollider>().size = Vec3(40.0f, 1.0f, 40.0f);
  return ground;
}

KestrixManager& MakeManager(Engine& engine) {
  GameObject& object = engine.CreateObject("KestrixManager");
  auto& manager = object.AddComponent<KestrixManager>();
  // All four timers sit on one object and share a type, so these fields are what tells them apart.
  manager.timerRobot = &object.AddComponent<TimerCounter>();
  manager.timerSubRobot = &object.AddComponent<TimerCounter>();
  manager.timerGoldTime = &object.AddComponent<TimerCounter>();
  manager.timerSubGoldTime = &object.AddComponent<TimerCounter>();
  return manager;
}

Wallet& MakeWallet(Engine& engine, KestrixManager& manager) {
  GameObject& object = engine.CreateObject("Wallet");
  object.transform.localPosition = Vec3(0.0f, 0.3f, 4.0f);
  auto& wallet = object.AddComponent<Wallet>();
  // Created without a parent, so the notes' pivot does not take on the wallet's position.
  wallet.pivot = &engine.CreateObject("Notes");
  wallet.floor = &engine.CreateObject("Floor").AddComponent<kx::render::MeshRenderer>();
  wallet.templateDollar = [](Engine& e, GameObject* parent) -> GameObject& {
    return MakeNote(e, parent);
  };
  manager.wallet = &wallet;
  return wallet;
}

Slot& MakeSlot(Engine& engine, DollarType currency, std::string name, float x) {
  GameObject& object = engine.CreateObject(std::move(name));
  object.transform.localPosition = Vec3(x, 0.0f, -4.0f);
  auto& slot = object.AddComponent<Slot>();
  slot.Setup(DollarNoteData{currency, 0});
  slot.slotText = &engine.CreateObject("Text", &object).AddComponent<kx::render::TextMesh>();
  slot.symbolText = &engine.CreateObject("Symbol", &object).AddComponent<kx::render::TextMesh>();
  slot.mesh = &object.AddComponent<kx::render::MeshRenderer>();
  return slot;
}

}  // namespace Kestrix::floor_support
