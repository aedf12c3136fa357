// The play floor with its low wooden border, and the wallet at its far end: a leather wallet
// leaning back on the floor, notes sticking out of its pocket, its open top where the thrown
// notes come out.
#include "floor/floor_keeper.h"
#include "floor/kestrix_manager.h"
#include "floor/wallet.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_assets.h"
#include "scene/note_mesh.h"
#include "scene/scene_build.h"
#include "scene/scene_look.h"

namespace kx::scene {

using engine::Engine;
using engine::GameObject;
using engine::Vec3;

namespace {

render::MaterialRef Material(Engine& engine, std::string_view name) {
  auto* assets = render::RenderAssets::Find(engine);
  return assets ? assets->materials.Get(name) : nullptr;
}

// A static box (the unit box scaled to `size`) centred at `centre`.
GameObject& StaticBox(Engine& engine, std::string name, Vec3 centre, Vec3 size) {
  GameObject& object = engine.CreateObject(std::move(name));
  object.transform.localPosition = centre;
  object.transform.localScale = size;
  object.AddComponent<physics::BoxCollider>().friction = 0.5f;
  return object;
}

// A shown box on `parent`: the unit box scaled to `size`, centred at `at`.
render::MeshRenderer& Part(Engine& engine, GameObject& parent, std::string name, Vec3 at, Vec3 size,
                           std::string_view material,
                           render::MeshKind mesh = render::MeshKind::Box) {
  GameObject& object = engine.CreateObject(std::move(name), &parent);
  object.transform.localPosition = at;
  object.transform.localScale = size;
  auto& renderer = object.AddComponent<render::MeshRenderer>();
  renderer.mesh = mesh;
  renderer.SetSharedMaterial(Material(engine, material));
  return renderer;
}

void BuildRails(Engine& engine) {
  using namespace look;
  const float width = kFloorMaxX - kFloorMinX;
  const float depth = kFloorFarZ - kFloorNearZ;
  const float midZ = (kFloorFarZ + kFloorNearZ) * 0.5f;
  const float y = kRailHeight * 0.5f;
  const float t = kRailThickness;
  // The rails that keep notes on the floor double as its border.
  const render::MaterialRef rim = Material(engine, "floor_rim");
  for (GameObject* rail :
       {&StaticBox(engine, "RailLeft", {kFloorMinX - t * 0.5f, y, midZ}, {t, kRailHeight, depth}),
        &StaticBox(engine, "RailRight", {kFloorMaxX + t * 0.5f, y, midZ}, {t, kRailHeight, depth}),
        &StaticBox(engine, "RailFar", {0.0f, y, kFloorFarZ + t * 0.5f},
                   {width + 2 * t, kRailHeight, t}),
        &StaticBox(engine, "RailNear", {0.0f, y, kFloorNearZ - t * 0.5f},
                   {width + 2 * t, kRailHeight, t})})
    rail->AddComponent<render::MeshRenderer>().SetSharedMaterial(rim);
}

// The wallet's look, on `body`: its origin is the wallet's lower back edge on the floor, its
// +Y the face turned toward the camera and +Z up the wallet.
void BuildWalletLook(Engine& engine, GameObject& body) {
  constexpr float kWidth = 2.0f, kHeight = 1.35f, kBack = 0.24f;
  constexpr float kPocketHeight = 0.72f, kPocketThickness = 0.1f;
  Part(engine, body, "Shell", {0.0f, kBack * 0.5f, kHeight * 0.5f}, {kWidth, kBack, kHeight},
       "wallet_shell");
  Part(engine, body, "Pocket", {0.0f, kBack + kPocketThickness * 0.5f, kPocketHeight * 0.5f},
       {kWidth - 0.1f, kPocketThickness, kPocketHeight}, "wallet_pocket");

  // Notes showing above the pocket, fanned, half inside it.
  struct Peek {
    float x, yaw;
    const char* material;
  };
  constexpr Peek kPeeks[] = {{-0.4f, 9.0f, "wallet_note_0"},
                             {0.38f, -7.0f, "wallet_note_1"},
                             {0.02f, 2.0f, "wallet_note_2"}};
  auto* assets = render::RenderAssets::Find(engine);
  float lift = 0.0f;
  for (const Peek& peek : kPeeks) {
    render::MaterialRef material = assets ? assets->materials.Find(peek.material) : nullptr;
    if (!material) continue;  // no balance data: no notes to show
    GameObject& note = engine.CreateObject("PeekingNote", &body);
    note.transform.localPosition =
        Vec3(peek.x, kBack + 0.012f + lift, kPocketHeight - 0.04f + lift);
    note.transform.localEulerAngles = Vec3(0.0f, peek.yaw, 0.0f);
    note.transform.localScale = Vec3(1.3f, 1.0f, 1.3f);
    auto& mesh = note.AddComponent<render::MeshRenderer>();
    UseNoteMesh(engine, mesh);
    mesh.SetSharedMaterial(material);
    lift += 0.02f;
  }

  // The clasp: a strap from the back over the pocket's edge, a brass snap on it.
  Part(engine, body, "Strap", {0.0f, kBack + kPocketThickness + 0.02f, kPocketHeight - 0.14f},
       {0.4f, 0.04f, 0.5f}, "wallet_strap");
  Part(engine, body, "Snap", {0.0f, kBack + kPocketThickness + 0.05f, kPocketHeight - 0.28f},
       {0.15f, 0.03f, 0.15f}, "brass", render::MeshKind::Cylinder);
}

}  // namespace

void BuildFloor(Engine& engine, SceneParts& parts) {
  using namespace look;
  const Vec3 size{kFloorMaxX - kFloorMinX, kFloorThickness, kFloorFarZ - kFloorNearZ};
  const Vec3 centre{(kFloorMinX + kFloorMaxX) * 0.5f, -kFloorThickness * 0.5f,
                    (kFloorNearZ + kFloorFarZ) * 0.5f};
  // Notes land when their landing volume touches "Ground" (or another note).
  GameObject& ground = StaticBox(engine, "Ground", centre, size);
  ground.SetTag("Ground");
  auto& floorRenderer = ground.AddComponent<render::MeshRenderer>();
  floorRenderer.mesh = render::MeshKind::Box;
  BuildRails(engine);

  GameObject& walletObject = engine.CreateObject("Wallet");
  walletObject.transform.localPosition = kWalletPosition;
  // The body stands on the floor a little nearer the camera than the throwing point, which
  // lies just inside its face above the pocket: the notes come out of the wallet.
  GameObject& body = engine.CreateObject("Body", &walletObject);
  body.transform.localPosition = Vec3(0.0f, -kWalletPosition.y, -0.45f);
  body.transform.localEulerAngles = Vec3(-kWalletLean, 0.0f, 0.0f);
  BuildWalletLook(engine, body);

  auto& wallet = walletObject.AddComponent<Kestrix::Wallet>();
  wallet.pivotMesh = &body;
  wallet.floor = &floorRenderer;
  wallet.pivot = &engine.CreateObject("Notes");
  wallet.templateDollar = [](Engine& e, GameObject* parent) -> GameObject& {
    return MakeBanknote(e, parent);
  };
  parts.manager->wallet = &wallet;

  // The open floor a free note must lie on: between the rails, in front of the slots' trays.
  auto& keeper = walletObject.AddComponent<Kestrix::FloorKeeper>();
  keeper.wallet = &wallet;
  keeper.openMin = Vec3(kFloorMinX, -0.05f, kSlotZ + kTraySize.z * 0.5f);
  keeper.openMax = Vec3(kFloorMaxX, 0.6f, kFloorFarZ);
}

}  // namespace kx::scene
