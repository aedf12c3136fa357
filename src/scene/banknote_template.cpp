// The banknote as the wallet throws it: a body that flies, tumbles and settles on the floor in
// about a second, a landing volume, the note mesh (its picture is set per kind), the lift
// animation, the gold-time star and sparkle.
#include "floor/banknote.h"
#include "platform/anim/animator.h"
#include "platform/physics/physics.h"
#include "platform/render/blob_shadow.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_assets.h"
#include "platform/render/sprite_renderer.h"
#include "scene/note_mesh.h"
#include "scene/scene_build.h"
#include "scene/scene_look.h"

namespace kx::scene {

using anim::Clip;
using anim::ClipProperty;
using anim::Curve;
using engine::Engine;
using engine::GameObject;
using engine::Vec3;

namespace {

// The note mesh (1 x 0.01 x 0.5) scaled to the body's 0.6 x 0.02 x 0.3.
constexpr Vec3 kMeshScale{0.6f, 2.0f, 0.6f};
constexpr float kHoldSwell = 1.12f;  // the note swells a little while lifted
constexpr float kHoldSeconds = 0.3f;

const anim::ClipRef& HoldClip() {
  // Shared by every note; swells and comes back to rest, so the resting state needs no clip.
  static const anim::ClipRef clip = [] {
    const float half = kHoldSeconds * 0.5f;
    auto swell = [half](float rest) {
      return Curve{{0.0f, rest, 0.0f, 0.0f},
                   {half, rest * kHoldSwell, 0.0f, 0.0f},
                   {kHoldSeconds, rest, 0.0f, 0.0f}};
    };
    Clip hold("Hold", kHoldSeconds);
    hold.Track(ClipProperty::ScaleX, swell(kMeshScale.x), "Mesh")
        .Track(ClipProperty::ScaleZ, swell(kMeshScale.z), "Mesh");
    return anim::MakeClip(std::move(hold));
  }();
  return clip;
}

render::MaterialRef Material(Engine& engine, std::string_view name) {
  auto* assets = render::RenderAssets::Find(engine);
  return assets ? assets->materials.Get(name) : nullptr;
}

}  // namespace

GameObject& MakeBanknote(Engine& engine, GameObject* parent) {
  GameObject& object = engine.CreateObject("Dollar", parent);
  object.SetTag("Dollar");

  auto& body = object.AddComponent<physics::Rigidbody>();
  body.SetMass(physics::NoteSetup::kMass);
  body.SetDrag(physics::NoteSetup::kLinearDrag);
  body.SetAngularDrag(physics::NoteSetup::kAngularDrag);
  auto& solid = object.AddComponent<physics::BoxCollider>();
  solid.size = 2.0f * physics::NoteSetup::kHalfExtents;
  solid.friction = physics::NoteSetup::kFriction;
  auto& landing = object.AddComponent<physics::BoxCollider>();
  landing.size = 2.0f * physics::NoteSetup::kTriggerHalfExtents;
  landing.isTrigger = true;

  GameObject& meshObject = engine.CreateObject("Mesh", &object);
  meshObject.transform.localScale = kMeshScale;
  auto& mesh = meshObject.AddComponent<render::SkinnedMeshRenderer>();
  UseNoteMesh(engine, mesh);
  mesh.SetSharedMaterial(Material(engine, "note"));

  auto& anim = object.AddComponent<anim::Animator>();
  anim.AddState("Idle", nullptr);
  anim.AddState("Hold", HoldClip());
  anim.defaultState = "Idle";

  // A soft shadow on the floor tells how high the note flies; it fades out at the top of a
  // throw.
  auto& shadow = object.AddComponent<render::BlobShadow>();
  shadow.radius = 0.3f;
  shadow.opacity = 0.45f;
  shadow.fadeHeight = 2.0f;

  GameObject& star = engine.CreateObject("Star", &object);
  star.transform.localPosition = Vec3(0.22f, 0.03f, 0.08f);
  star.transform.localEulerAngles = Vec3(90.0f, 0.0f, 0.0f);  // faces the camera above
  auto& starSprite = star.AddComponent<render::SpriteRenderer>();
  starSprite.SetSharedMaterial(Material(engine, "star"));
  starSprite.size = {0.14f, 0.14f};
  starSprite.sortingOrder = 1;
  star.SetActive(false);

  GameObject& sparkleObject = engine.CreateObject("Sparkle", &object);
  auto& sparkle = sparkleObject.AddComponent<render::ParticleSystem>();
  sparkle.SetSharedMaterial(Material(engine, "sparkle"));
  sparkle.duration = 0.6f;
  sparkle.emission.ratePerSecond = 0.0f;
  sparkle.emission.burstCount = 12;
  sparkle.emission.maxParticles = 12;
  sparkle.emission.lifetime = 0.5f;
  sparkle.emission.startSpeed = 0.8f;
  sparkle.emission.spreadDegrees = 60.0f;
  sparkle.emission.startSize = 0.05f;
  sparkle.emission.startColor = look::kGold;
  sparkle.emission.endColor = look::kGold.WithAlpha(0.0f);

  auto& note = object.AddComponent<Kestrix::Dollar>();
  note.mesh = &mesh;
  note.rigid = &body;
  note.landing = &landing;
  note.anim = &anim;
  note.star = &star;
  note.goldTimeEffect = &sparkle;
  return object;
}

}  // namespace kx::scene
