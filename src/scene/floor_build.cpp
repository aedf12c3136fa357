// The play floor and the wallet at its far end.
#include "floor/kestrix_manager.h"
#include "floor/wallet.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_assets.h"
#include "scene/scene_build.h"
#include "scene/scene_look.h"

namespace kx::scene {

using engine::Engine;
using engine::GameObject;
using engine::Vec3;

namespace {

// A static box (the unit box scaled to `size`) centred at `centre`.
GameObject& StaticBox(Engine& engine, std::string name, Vec3 centre, Vec3 size) {
  GameObject& object = engine.CreateObject(std::move(name));
  object.transform.localPosition = centre;
  object.transform.localScale = size;
  object.AddComponent<physics::BoxCollider>().friction = 0.5f;
  return object;
}

void BuildRails(Engine& engine) {
  using namespace look;
  const float width = kFloorMaxX - kFloorMinX;
  const float depth = kFloorFarZ - kFloorNearZ;
  const float midZ = (kFloorFarZ + kFloorNearZ) * 0.5f;
  const float y = kRailHeight * 0.5f;
  const float t = kRailThickness;
  StaticBox(engine, "RailLeft", {kFloorMinX - t * 0.5f, y, midZ}, {t, kRailHeight, depth});
  StaticBox(engine, "RailRight", {kFloorMaxX + t * 0.5f, y, midZ}, {t, kRailHeight, depth});
  StaticBox(engine, "RailFar", {0.0f, y, kFloorFarZ + t * 0.5f}, {width + 2 * t, kRailHeight, t});
  StaticBox(engine, "RailNear", {0.0f, y, kFloorNearZ - t * 0.5f}, {width + 2 * t, kRailHeight, t});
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
  GameObject& body = engine.CreateObject("Body", &walletObject);
  body.transform.localScale = kWalletBodySize;
  auto& bodyRenderer = body.AddComponent<render::MeshRenderer>();
  if (auto* assets = render::RenderAssets::Find(engine))
    bodyRenderer.SetSharedMaterial(assets->materials.Get("wallet"));

  auto& wallet = walletObject.AddComponent<Kestrix::Wallet>();
  wallet.pivotMesh = &body;
  wallet.floor = &floorRenderer;
  wallet.pivot = &engine.CreateObject("Notes");
  wallet.templateDollar = [](Engine& e, GameObject* parent) -> GameObject& {
    return MakeBanknote(e, parent);
  };
  parts.manager->wallet = &wallet;
}

}  // namespace kx::scene
