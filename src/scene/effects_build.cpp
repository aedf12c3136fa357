// The boosters' effects: the star rain of gold time over the whole floor, and one money rain
// per currency slot while the robot hand sorts, each raining that currency's notes.
#include <array>

#include "floor/kestrix_manager.h"
#include "floor/slot.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_assets.h"
#include "scene/art/art.h"
#include "scene/scene_build.h"
#include "scene/scene_look.h"

namespace kx::scene {

using engine::Engine;
using engine::GameObject;
using engine::Vec3;

namespace {

struct RainLook {
  float rate = 10.0f;     // particles per second
  float size = 0.12f;     // world units
  float spread = 35.0f;   // degrees
  float lifetime = 1.6f;  // seconds
  render::Color colour = render::Color::White();
};

render::ParticleSystem& Rain(Engine& engine, GameObject& parent, std::string name, Vec3 at,
                             const render::MaterialRef& material, const RainLook& look) {
  GameObject& object = engine.CreateObject(std::move(name), &parent);
  object.transform.localPosition = at;
  object.transform.localEulerAngles = Vec3(180.0f, 0.0f, 0.0f);  // emits downwards
  auto& rain = object.AddComponent<render::ParticleSystem>();
  rain.SetSharedMaterial(material);
  rain.loop = true;
  rain.duration = 2.0f;
  rain.emission.ratePerSecond = look.rate;
  rain.emission.maxParticles = static_cast<int>(look.rate * look.lifetime) + 4;
  rain.emission.lifetime = look.lifetime;
  rain.emission.startSpeed = 1.0f;
  rain.emission.spreadDegrees = look.spread;
  rain.emission.startSize = look.size;
  rain.emission.gravity = 2.5f;
  rain.emission.startColor = look.colour;
  // Pieces keep their colour and fade only near the floor.
  rain.emission.endColor = look.colour.WithAlpha(0.2f);
  return rain;
}

render::MaterialRef Material(Engine& engine, const std::string& name) {
  auto* assets = render::RenderAssets::Find(engine);
  if (!assets) return nullptr;
  if (render::MaterialRef own = assets->materials.Find(name)) return own;
  return assets->materials.Get("money_rain");  // no balance data: the plain note rain
}

}  // namespace

void BuildEffects(Engine& engine, SceneParts& parts) {
  using namespace look;
  GameObject& effects = engine.CreateObject("Effects");
  Kestrix::KestrixManager& manager = *parts.manager;

  // Gold time: stars falling all over the floor. One emitter is a narrow cone, so the effect
  // is a quiet parent with emitters spread over the floor; playing it plays them all.
  GameObject& starRain = engine.CreateObject("StarRain", &effects);
  auto& stars = starRain.AddComponent<render::ParticleSystem>();
  stars.loop = true;
  stars.duration = 2.0f;
  stars.emission.ratePerSecond = 0.0f;
  stars.emission.maxParticles = 0;
  const render::MaterialRef star = Material(engine, "star");
  const RainLook starLook{.rate = 7.0f, .size = 0.22f, .spread = 40.0f, .lifetime = 1.7f};
  constexpr std::array<float, 2> kColumns{-1.2f, 1.2f};
  constexpr std::array<float, 3> kRows{2.2f, 0.0f, -2.2f};
  int emitter = 0;
  for (const float z : kRows)
    for (const float x : kColumns)
      Rain(engine, starRain, "Stars_" + std::to_string(emitter++), Vec3(x, 3.6f, z), star,
           starLook);
  manager.starRainEffect = &stars;

  // The robot hand: notes raining into each slot.
  constexpr float kNoteRainHeight = 1.1f;
  const auto count = static_cast<int>(manager.listSlot.size());
  manager.moneyRainEffect.reserve(static_cast<std::size_t>(count));
  // Low over the slot: seen from the camera a tall column over the outer slots leans outward
  // onto the rim. The notes end as they reach the slot's top (1.1 down at 1 unit/s and 2.5
  // units/s², about 0.62 s) and spread no wider than the slot, so none falls through the floor.
  const RainLook noteLook{.rate = 14.0f, .size = 0.3f, .spread = 12.0f, .lifetime = 0.6f};
  for (int i = 0; i < count; ++i) {
    const Kestrix::Slot* slot = manager.listSlot[static_cast<std::size_t>(i)].get();
    const float x = (static_cast<float>(i) - 0.5f * static_cast<float>(count - 1)) * kSlotSpacing;
    const std::string picture =
        slot ? art::RainNoteName(slot->slotType.currency) : std::string("money_rain");
    manager.moneyRainEffect.emplace_back(Rain(engine, effects, "MoneyRain_" + std::to_string(i),
                                              Vec3(x, kNoteRainHeight, kSlotZ),
                                              Material(engine, picture), noteLook));
  }
}

}  // namespace kx::scene
