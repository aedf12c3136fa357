// The six currency slots along the near edge of the floor, USD on the left to KRW on the right.
// Each is a tray with a low rim, the currency's sign large in its bed and its denomination on
// the pale label painted at its near end; a closed slot shows a brass padlock over a hatched tray.
#include "data/game_records.h"
#include "floor/kestrix_manager.h"
#include "floor/slot.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_assets.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/text_mesh.h"
#include "scene/scene_build.h"
#include "scene/scene_look.h"

namespace kx::scene {

using engine::Engine;
using engine::GameObject;
using engine::Vec3;

namespace {

// Texts lie flat on the tray, read from the camera above.
constexpr Vec3 kFlat = look::kLyingFlat;
constexpr float kRimHeight = 0.1f;
constexpr float kRimThickness = 0.04f;
constexpr float kLabelZ = -0.36f;  // the denomination's label (painted on the tray), near end
// The tray's bed sits low, its sign and label just on it, so a note lying in the slot (0.05
// over the slot's origin, where its flight ends) covers them instead of lying under them.
constexpr float kBedTop = 0.015f;
constexpr float kOnTheBed = kBedTop + 0.004f;

render::MaterialRef Material(Engine& engine, std::string_view name) {
  auto* assets = render::RenderAssets::Find(engine);
  return assets ? assets->materials.Get(name) : nullptr;
}

render::TextMesh& FlatText(Engine& engine, GameObject& slot, std::string name, Vec3 at,
                           float size) {
  GameObject& object = engine.CreateObject(std::move(name), &slot);
  object.transform.localPosition = at;
  object.transform.localEulerAngles = kFlat;
  auto& text = object.AddComponent<render::TextMesh>();
  text.characterSize = size;
  return text;
}

// A shown box on `parent`: the unit box scaled to `size`, centred at `at`.
GameObject& Part(Engine& engine, GameObject& parent, std::string name, Vec3 at, Vec3 size,
                 const render::MaterialRef& material) {
  GameObject& object = engine.CreateObject(std::move(name), &parent);
  object.transform.localPosition = at;
  object.transform.localScale = size;
  object.AddComponent<render::MeshRenderer>().SetSharedMaterial(material);
  return object;
}

void BuildRim(Engine& engine, GameObject& slot) {
  using look::kTraySize;
  const render::MaterialRef rim = Material(engine, "tray_rim");
  const float y = kRimHeight * 0.5f, t = kRimThickness;
  const float sideX = kTraySize.x * 0.5f + t * 0.5f, endZ = kTraySize.z * 0.5f + t * 0.5f;
  Part(engine, slot, "RimLeft", {-sideX, y, 0.0f}, {t, kRimHeight, kTraySize.z + 2 * t}, rim);
  Part(engine, slot, "RimRight", {sideX, y, 0.0f}, {t, kRimHeight, kTraySize.z + 2 * t}, rim);
  Part(engine, slot, "RimFar", {0.0f, y, endZ}, {kTraySize.x, kRimHeight, t}, rim);
  Part(engine, slot, "RimNear", {0.0f, y, -endZ}, {kTraySize.x, kRimHeight, t}, rim);
}

render::ParticleSystem& Burst(Engine& engine, GameObject& slot, std::string name,
                              render::Color colour) {
  GameObject& object = engine.CreateObject(std::move(name), &slot);
  object.transform.localPosition = Vec3(0.0f, 0.1f, 0.0f);
  auto& effect = object.AddComponent<render::ParticleSystem>();
  if (auto* assets = render::RenderAssets::Find(engine))
    effect.SetSharedMaterial(assets->materials.Get("sparkle"));
  effect.duration = 1.0f;
  effect.emission.ratePerSecond = 0.0f;
  effect.emission.burstCount = 30;
  effect.emission.maxParticles = 30;
  effect.emission.lifetime = 0.8f;
  effect.emission.startSpeed = 1.5f;
  effect.emission.spreadDegrees = 40.0f;
  effect.emission.startColor = colour;
  effect.emission.endColor = colour.WithAlpha(0.0f);
  return effect;
}

Kestrix::Slot& MakeSlot(Engine& engine, Kestrix::DollarType currency, float x) {
  using namespace look;
  render::RenderAssets* assets = render::RenderAssets::Find(engine);
  GameObject& object = engine.CreateObject("Slot_" + Kestrix::DollarTypeName(currency));
  object.transform.localPosition = Vec3(x, 0.0f, kSlotZ);
  // Taps on the tray open the upgrade tab; the box also stops notes sliding into it.
  auto& tapArea = object.AddComponent<physics::BoxCollider>();
  tapArea.size = kTraySize;
  tapArea.center = Vec3(0.0f, kTraySize.y * 0.5f, 0.0f);

  GameObject& tray = engine.CreateObject("Tray", &object);
  tray.transform.localPosition = Vec3(0.0f, kBedTop - kTraySize.y * 0.5f, 0.0f);
  tray.transform.localScale = kTraySize;
  auto& trayRenderer = tray.AddComponent<render::MeshRenderer>();

  BuildRim(engine, object);

  // The padlock lies over the closed tray, seen from the camera almost straight above.
  GameObject& lock = engine.CreateObject("Lock", &object);
  lock.transform.localPosition = Vec3(0.0f, 0.14f, 0.02f);
  lock.transform.localEulerAngles = kFlat;
  lock.transform.localScale = Vec3(0.44f, 0.55f, 1.0f);
  auto& lockRenderer = lock.AddComponent<render::MeshRenderer>();
  lockRenderer.mesh = render::MeshKind::Quad;
  lockRenderer.SetSharedMaterial(Material(engine, "padlock"));
  lock.SetActive(false);  // slots are authored open; the game start closes the unowned ones

  GameObject& pin = engine.CreateObject("UpgradePin", &object);
  // At the near corner, beside the label: the "+$" popups start over the tray's middle and
  // rise up the screen, away from it.
  pin.transform.localPosition = Vec3(0.27f, 0.14f, -0.44f);
  pin.transform.localEulerAngles = kFlat;
  auto& pinSprite = pin.AddComponent<render::SpriteRenderer>();
  if (assets) pinSprite.SetSharedMaterial(assets->materials.Get("pin"));
  pinSprite.size = {0.2f, 0.2f};
  pinSprite.sortingOrder = 2;
  pin.SetActive(false);

  auto& slot = object.AddComponent<Kestrix::Slot>();
  slot.slotText = &FlatText(engine, object, "Denomination", Vec3(0.0f, kOnTheBed, kLabelZ), 0.15f);
  slot.symbolText = &FlatText(engine, object, "Symbol", Vec3(0.0f, kOnTheBed, 0.12f), 0.44f);
  slot.mesh = &trayRenderer;
  slot.locker = &lock;
  slot.upgradePin = &pin;
  slot.upgradeParticle = &Burst(engine, object, "UpgradeEffect", kGold);
  slot.unlockParticle = &Burst(engine, object, "UnlockEffect", kCash);
  slot.Setup(Kestrix::DollarNoteData{currency, 0});
  return slot;
}

}  // namespace

void BuildSlots(Engine& engine, SceneParts& parts) {
  constexpr auto count = static_cast<int>(std::size(Kestrix::kAllDollarTypes));
  for (int i = 0; i < count; ++i) {
    const float x =
        (static_cast<float>(i) - 0.5f * static_cast<float>(count - 1)) * look::kSlotSpacing;
    parts.manager->listSlot.emplace_back(MakeSlot(engine, Kestrix::kAllDollarTypes[i], x));
  }
}

}  // namespace kx::scene
